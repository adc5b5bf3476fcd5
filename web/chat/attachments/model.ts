import { z } from 'zod';

export type AttachmentCategory = 'image' | 'video' | 'audio' | 'voice' | 'file';
export type UploadStatus = 'preparing' | 'uploading' | 'processing' | 'error';

const count = z.number().int().nonnegative().nullable().catch(null);
const optionalText = z.string().nullable().catch(null);

/** An attachment as the server sends it (and as placeholders on an optimistic message carry it). */
export const attachmentSchema = z.object({
  id: z.string(),
  fileName: z.string().catch('file'),
  fileSize: z.number().int().nonnegative().catch(0),
  mimeType: z.string().catch('application/octet-stream'),
  category: z.enum(['image', 'video', 'audio', 'voice', 'file']).catch('file'),
  width: count.default(null),
  height: count.default(null),
  durationMs: count.default(null),
  waveform: optionalText.default(null),
  blurhash: optionalText.default(null),
  url: optionalText.default(null),
  thumbnailUrl: optionalText.default(null),
  previewUrl: optionalText.default(null),
  metadata: z.record(z.string(), z.unknown()).nullable().catch(null).default(null),
  _localId: z.string().optional(),
  _uploadStatus: z.enum(['preparing', 'uploading', 'processing', 'error']).optional(),
  _uploadProgress: z.number().min(0).max(1).optional(),
});
export type Attachment = z.infer<typeof attachmentSchema>;

/** The attachments of a message that have the expected shape; others are left out. */
export function attachmentsOf(records: readonly unknown[]): Attachment[] {
  return records.flatMap((record) => {
    const parsed = attachmentSchema.safeParse(record);
    return parsed.success ? [parsed.data] : [];
  });
}

/** What preparing a file found out; sent as the upload's form fields. */
export interface PreparedMeta {
  category: AttachmentCategory;
  width?: number | null;
  height?: number | null;
  durationMs?: number | null;
  waveform?: string | null;
  blurhash?: string | null;
  originalSizeBytes: number;
  compressed: boolean;
  metadata?: { title?: string | null; artist?: string | null; album?: string | null; codec?: string | null } | null;
  thumbnail?: Blob | null;
}

export type PrepareIntent = 'auto' | 'photo' | 'video' | 'audio' | 'voice' | 'file';
