import { MAIL_SIZE_LIMIT } from '../../workspace/drive/compatibility';
import type { KeptAttachment } from './safety-copy';

/** At most this many attachments per message. */
export const MAIL_ATTACHMENT_LIMIT = 10;

/** What the device picker and the drop area take on the compose page and in the draft editor. */
export const DEVICE_EXTENSIONS = ['.png', '.jpg', '.jpeg', '.gif', '.pdf', '.doc', '.docx', '.xls', '.xlsx'] as const;

export const STILL_UPLOADING = 'فایل‌ها هنوز در حال آپلود هستند؛ پس از پایان آپلود دوباره ارسال کنید';

/** A file of the message: uploaded (with its server id), or still uploading under a temporary id. */
export interface AttachmentEntry {
  id: string;
  name: string;
  sizeBytes: number;
  mimeType: string;
  url?: string;
  uploading: boolean;
  progress?: number;
}

/** An entry known only by its id. */
export const entryOfId = (id: string): AttachmentEntry => ({ id, name: 'پیوست', sizeBytes: 0, mimeType: 'application/octet-stream', uploading: false });

export const temporaryId = (now = Date.now(), random = Math.random()) => `temp-${now}-${Math.floor(random * 1e9)}`;

export const keptOf = (entry: AttachmentEntry): KeptAttachment => ({
  id: entry.id,
  name: entry.name,
  sizeBytes: entry.sizeBytes,
  mimeType: entry.mimeType,
  ...(entry.url ? { url: entry.url } : {}),
});

const hasDeviceExtension = (name: string) => DEVICE_EXTENSIONS.some((extension) => name.toLowerCase().endsWith(extension));

/**
 * Files chosen in the device picker: those of an accepted type (any type when `anyType`), only
 * as many as there are free places, first come first taken.
 */
export function takePicked(files: readonly File[], attached: number, anyType: boolean): File[] {
  const free = Math.max(0, MAIL_ATTACHMENT_LIMIT - attached);
  return files.filter((file) => anyType || hasDeviceExtension(file.name)).slice(0, free);
}

/** A drop takes all of its files or none: the refusal of the first file that cannot go, or null. */
export function dropRefusal(files: readonly File[], attached: number, anyType: boolean): string | null {
  if (files.length + attached > MAIL_ATTACHMENT_LIMIT) return 'حداکثر 10 فایل، هر فایل حداکثر 10 مگابایت';
  for (const file of files) {
    if (!anyType && !hasDeviceExtension(file.name)) return `نوع فایل «${file.name}» پشتیبانی نمی‌شود`;
    if (file.size > MAIL_SIZE_LIMIT) return `حجم فایل «${file.name}» بیش از 10 مگابایت است`;
  }
  return null;
}
