
import { persianNumber } from '../../core/format/persian-number';
/** The kind a file's size limit is taken from, by its MIME type (parameters and case ignored). */
export type LimitKind = 'image' | 'video' | 'audio' | 'pdf' | 'document';

export const SIZE_LIMITS: Record<LimitKind, { bytes: number; name: string }> = {
  image: { bytes: 10_000_000, name: 'تصویر' },
  video: { bytes: 200_000_000, name: 'ویدیو' },
  audio: { bytes: 50_000_000, name: 'فایل صوتی' },
  pdf: { bytes: 50_000_000, name: 'فایل PDF' },
  document: { bytes: 20_000_000, name: 'فایل' },
};

export function baseMimeType(mimeType: string): string {
  return mimeType.split(';')[0]!.trim().toLowerCase();
}

export function limitKindOf(mimeType: string): LimitKind {
  const type = baseMimeType(mimeType);
  if (type === 'application/pdf') return 'pdf';
  if (type.startsWith('image/')) return 'image';
  if (type.startsWith('video/')) return 'video';
  if (type.startsWith('audio/')) return 'audio';
  return 'document';
}

export function limitMessage(kind: LimitKind): string {
  const { bytes, name } = SIZE_LIMITS[kind];
  return `حجم ${name} نباید بیشتر از ${persianNumber(Math.round(bytes / 1_000_000))} مگابایت باشد`;
}

/** The refusal text when the file is over its kind's limit, else null. */
export function sizeRefusal(file: { size: number; type: string }): string | null {
  const kind = limitKindOf(file.type);
  return file.size > SIZE_LIMITS[kind].bytes ? limitMessage(kind) : null;
}

/**
 * The check made when files are picked, dropped or pasted: images pass because they are
 * compressed before they are sent; they are checked again after preparation.
 */
export function refusalWhenPicked(file: { size: number; type: string }): string | null {
  return limitKindOf(file.type) === 'image' ? null : sizeRefusal(file);
}

/** Thrown when a prepared file is still over its limit; its message is the refusal text. */
export class SizeLimitError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'SizeLimitError';
  }
}
