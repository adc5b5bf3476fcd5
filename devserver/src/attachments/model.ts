/** A chat attachment as the API answers it. */
export type AttachmentCategory = "image" | "video" | "audio" | "voice" | "file";

export interface Attachment {
  id: string;
  fileName: string;
  fileSize: number;
  mimeType: string;
  category: AttachmentCategory;
  width: number | null;
  height: number | null;
  durationMs: number | null;
  waveform: string | null;
  blurhash: string | null;
  url: string | null;
  thumbnailUrl: string | null;
  previewUrl: string | null;
  metadata: Record<string, unknown> | null;
}

/** The fields an upload may carry besides its bytes. */
export interface UploadFields
  extends Pick<Attachment, "category" | "width" | "height" | "durationMs" | "waveform" | "blurhash" | "metadata"> {
  originalSizeBytes: number | null;
  compressed: boolean | null;
}

export interface NewAttachment extends UploadFields {
  id: string;
  organizationId: string;
  uploaderId: string;
  fileName: string;
  mimeType: string;
  content: Buffer;
  thumbnail: { bytes: Buffer; mimeType: string } | null;
}
