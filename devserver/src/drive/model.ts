/** How the drive groups files for its usage chart and icons. */
export const DRIVE_CATEGORIES = ["image", "audio", "video", "docx", "excel", "pdf", "other"] as const;
export type DriveCategory = (typeof DRIVE_CATEGORIES)[number];

export type NodeKind = "file" | "folder";

/** A folder or file as the API answers it; the file-only fields are left out for folders. */
export interface DriveNode {
  id: string;
  kind: NodeKind;
  name: string;
  parentId: string | null;
  category?: DriveCategory;
  sizeBytes?: number;
  mimeType?: string;
  previewUrl?: string;
  createdAt: string;
  updatedAt: string;
}

export interface DriveUsage {
  usedBytes: number;
  quotaBytes: number;
  byCategory: Record<DriveCategory, number>;
}

/** The bytes of a file with what a download needs to name and type them. */
export interface FileContent {
  bytes: Buffer;
  fileName: string;
  mimeType: string;
}
