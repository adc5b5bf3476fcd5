import { describe, expect, it } from 'vitest';
import { limitKindOf, refusalWhenPicked, sizeRefusal } from './limits';

describe('size limits', () => {
  it.each([
    { type: 'image/jpeg', size: 10_000_000, refusal: null },
    { type: 'image/png', size: 10_000_001, refusal: 'حجم تصویر نباید بیشتر از ۱۰ مگابایت باشد' },
    { type: 'video/mp4', size: 200_000_000, refusal: null },
    { type: 'video/webm', size: 200_000_001, refusal: 'حجم ویدیو نباید بیشتر از ۲۰۰ مگابایت باشد' },
    { type: 'audio/mpeg', size: 50_000_000, refusal: null },
    { type: 'audio/ogg; codecs=opus', size: 50_000_001, refusal: 'حجم فایل صوتی نباید بیشتر از ۵۰ مگابایت باشد' },
    { type: 'application/pdf', size: 50_000_000, refusal: null },
    { type: 'Application/PDF', size: 50_000_001, refusal: 'حجم فایل PDF نباید بیشتر از ۵۰ مگابایت باشد' },
    { type: 'application/zip', size: 20_000_000, refusal: null },
    { type: '', size: 20_000_001, refusal: 'حجم فایل نباید بیشتر از ۲۰ مگابایت باشد' },
  ])('$type of $size bytes → $refusal', ({ type, size, refusal }) => {
    expect(sizeRefusal({ type, size })).toBe(refusal);
  });

  it.each([
    { name: 'a 15 MB JPEG passes, since it will be compressed', type: 'image/jpeg', size: 15_000_000, refusal: null },
    { name: 'a 30 MB PDF passes, under the PDF limit', type: 'application/pdf', size: 30_000_000, refusal: null },
    { name: 'a 60 MB PDF is refused', type: 'application/pdf', size: 60_000_000, refusal: 'حجم فایل PDF نباید بیشتر از ۵۰ مگابایت باشد' },
    { name: 'a 30 MB MP4 passes', type: 'video/mp4', size: 30_000_000, refusal: null },
    { name: 'a 25 MB document is refused', type: 'text/plain', size: 25_000_000, refusal: 'حجم فایل نباید بیشتر از ۲۰ مگابایت باشد' },
  ])('when picked: $name', ({ type, size, refusal }) => {
    expect(refusalWhenPicked({ type, size })).toBe(refusal);
  });

  it.each([
    ['image/svg+xml', 'image'],
    ['VIDEO/QuickTime', 'video'],
    ['audio/webm;codecs=opus', 'audio'],
    ['application/pdf; charset=binary', 'pdf'],
    ['application/octet-stream', 'document'],
  ])('%s is of kind %s', (type, kind) => {
    expect(limitKindOf(type)).toBe(kind);
  });
});
