import { describe, expect, it } from 'vitest';
import { transferRefusal } from './compatibility';

const CHAT_SIZE_REFUSAL = 'حجم فایل برای گفتگو بیش از حد مجاز است';
const MAIL_TYPE_REFUSAL = 'این نوع فایل در پیام‌ها پشتیبانی نمی‌شود';
const MAIL_SIZE_REFUSAL = 'حجم فایل برای پیام‌ها بیش از حد مجاز است';

const MB = 1_000_000;
const MIB = 1024 * 1024;

describe('what a drive file may be taken into', () => {
  it.each([
    { name: 'a photo at its limit', mimeType: 'image/png', sizeBytes: 10 * MB, refusal: null },
    { name: 'a photo over its limit', mimeType: 'image/png', sizeBytes: 10 * MB + 1, refusal: CHAT_SIZE_REFUSAL },
    { name: 'a video at its limit', mimeType: 'video/mp4', sizeBytes: 200 * MB, refusal: null },
    { name: 'a video over its limit', mimeType: 'video/quicktime', sizeBytes: 200 * MB + 1, refusal: CHAT_SIZE_REFUSAL },
    { name: 'audio over its limit', mimeType: 'audio/mpeg', sizeBytes: 50 * MB + 1, refusal: CHAT_SIZE_REFUSAL },
    { name: 'a 12 MB PDF', mimeType: 'application/pdf', sizeBytes: 12 * MB, refusal: null },
    { name: 'a PDF with parameters and capitals', mimeType: 'Application/PDF; charset=binary', sizeBytes: 30 * MB, refusal: null },
    { name: 'a document over 20 MB', mimeType: 'application/zip', sizeBytes: 20 * MB + 1, refusal: CHAT_SIZE_REFUSAL },
    { name: 'an unknown type counted as a document', mimeType: null, sizeBytes: 25 * MB, refusal: CHAT_SIZE_REFUSAL },
  ])('chat: $name', ({ mimeType, sizeBytes, refusal }) => {
    expect(transferRefusal({ mimeType, sizeBytes }, 'chat')).toBe(refusal);
  });

  it.each([
    { name: 'a PDF at 10 MiB', mimeType: 'application/pdf', sizeBytes: 10 * MIB, refusal: null },
    { name: 'a 12 MB PDF', mimeType: 'application/pdf', sizeBytes: 12 * MB, refusal: MAIL_SIZE_REFUSAL },
    { name: 'a Word file', mimeType: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document', sizeBytes: 100, refusal: null },
    { name: 'a type written with parameters and capitals', mimeType: ' Text/Plain ; charset=utf-8', sizeBytes: 100, refusal: null },
    { name: 'a 7z archive', mimeType: 'application/x-7z-compressed', sizeBytes: 100, refusal: null },
    { name: 'a QuickTime video', mimeType: 'video/quicktime', sizeBytes: 100, refusal: MAIL_TYPE_REFUSAL },
    { name: 'an SVG picture', mimeType: 'image/svg+xml', sizeBytes: 100, refusal: MAIL_TYPE_REFUSAL },
    { name: 'a file without a type', mimeType: null, sizeBytes: 100, refusal: MAIL_TYPE_REFUSAL },
    { name: 'an oversized file of a refused type (the type is named)', mimeType: 'application/x-msdownload', sizeBytes: 20 * MIB, refusal: MAIL_TYPE_REFUSAL },
  ])('mail: $name', ({ mimeType, sizeBytes, refusal }) => {
    expect(transferRefusal({ mimeType, sizeBytes }, 'mail')).toBe(refusal);
  });
});
