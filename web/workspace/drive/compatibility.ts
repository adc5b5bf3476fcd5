import { baseMimeType, limitKindOf, SIZE_LIMITS } from '../../chat/attachments/limits';
import type { TransferDestination } from './model';

export const MAIL_TYPE_REFUSAL = 'این نوع فایل در پیام‌ها پشتیبانی نمی‌شود';
export const MAIL_SIZE_REFUSAL = 'حجم فایل برای پیام‌ها بیش از حد مجاز است';
export const CHAT_SIZE_REFUSAL = 'حجم فایل برای گفتگو بیش از حد مجاز است';

/** 10 MiB. */
export const MAIL_SIZE_LIMIT = 10 * 1024 * 1024;

const MAIL_TYPES: ReadonlySet<string> = new Set([
  'application/pdf',
  'application/msword',
  'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  'application/vnd.openxmlformats-officedocument.presentationml.presentation',
  'application/vnd.ms-excel',
  'application/vnd.ms-powerpoint',
  'application/rtf',
  'text/plain',
  'text/csv',
  'image/png',
  'image/jpeg',
  'image/gif',
  'image/webp',
  'image/bmp',
  'image/tiff',
  'application/zip',
  'application/x-7z-compressed',
  'audio/mpeg',
  'audio/ogg',
  'audio/wav',
  'audio/webm',
  'video/mp4',
  'video/webm',
]);

export interface TransferableFile {
  sizeBytes: number;
  /** Missing when the server does not know it. */
  mimeType: string | null;
}

/** Why a drive file cannot go to chat or mail, or null when it can. */
export function transferRefusal(file: TransferableFile, destination: TransferDestination): string | null {
  const mimeType = file.mimeType ?? '';
  if (destination === 'chat') return file.sizeBytes > SIZE_LIMITS[limitKindOf(mimeType)].bytes ? CHAT_SIZE_REFUSAL : null;
  if (!MAIL_TYPES.has(baseMimeType(mimeType))) return MAIL_TYPE_REFUSAL;
  return file.sizeBytes > MAIL_SIZE_LIMIT ? MAIL_SIZE_REFUSAL : null;
}
