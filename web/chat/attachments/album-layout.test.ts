import { describe, expect, it } from 'vitest';
import { albumLayout, imageSources, waveformBars } from './album-layout';
import type { Attachment } from './model';

const tile = (id: string, width: number | null = 400, height: number | null = 300, fields: Partial<Attachment> = {}): Attachment => ({
  id,
  fileName: `${id}.webp`,
  fileSize: 1,
  mimeType: 'image/webp',
  category: 'image',
  width,
  height,
  durationMs: null,
  waveform: null,
  blurhash: null,
  url: null,
  thumbnailUrl: null,
  previewUrl: null,
  metadata: null,
  ...fields,
});

const ids = (count: number) => Array.from({ length: count }, (_, i) => tile(`p${i + 1}`));
const shape = (album: ReturnType<typeof albumLayout>) => album.rows.map((r) => r.map((cell) => cell.attachment.id));

describe('album layout', () => {
  it.each([
    { count: 1, rows: [['p1']], hidden: 0 },
    { count: 2, rows: [['p1', 'p2']], hidden: 0 },
    { count: 3, rows: [['p1'], ['p2', 'p3']], hidden: 0 },
    { count: 5, rows: [['p1'], ['p2', 'p3', 'p4'], ['p5']], hidden: 0 },
    { count: 10, rows: [['p1'], ['p2', 'p3', 'p4'], ['p5', 'p6', 'p7'], ['p8', 'p9', 'p10']], hidden: 0 },
    { count: 13, rows: [['p1'], ['p2', 'p3', 'p4'], ['p5', 'p6', 'p7'], ['p8', 'p9', 'p10']], hidden: 3 },
  ])('$count pictures: $rows, $hidden hidden', ({ count, rows, hidden }) => {
    const album = albumLayout(ids(count));
    expect(shape(album)).toEqual(rows);
    expect(album.hidden).toBe(hidden);
  });

  it('sizes two tiles by their aspect ratios, an unknown one as square', () => {
    const album = albumLayout([tile('wide', 1600, 900), tile('unknown', null, null)]);
    expect(album.rows[0]!.map((cell) => cell.grow)).toEqual([1600 / 900, 1]);
  });
});

describe('image sources', () => {
  const all = tile('x', 1, 1, { thumbnailUrl: 'thumb', previewUrl: 'blob:local', url: 'full' });
  it.each([
    { name: 'an album cell prefers the poster', attachment: all, inAlbum: true, sources: ['thumb', 'blob:local', 'full'] },
    { name: 'a single tile prefers the local preview', attachment: all, inAlbum: false, sources: ['blob:local', 'full'] },
    { name: 'repeats and gaps are skipped', attachment: tile('y', 1, 1, { thumbnailUrl: 'full', url: 'full' }), inAlbum: true, sources: ['full'] },
    { name: 'a placeholder without addresses has none', attachment: tile('z'), inAlbum: false, sources: [] },
  ])('$name', ({ attachment, inAlbum, sources }) => {
    expect(imageSources(attachment, inAlbum)).toEqual(sources);
  });
});

describe('voice note bars', () => {
  const levels = (values: number[]) => btoa(String.fromCharCode(...values));
  it.each([
    { name: 'no waveform', waveform: null, first: 0.16, last: 0.16 },
    { name: 'all silent', waveform: levels(Array(64).fill(0)), first: 0.15, last: 0.15 },
    { name: 'a rising ramp', waveform: levels(Array.from({ length: 64 }, (_, i) => i * 4)), first: 0.14, last: 1 },
  ])('$name', ({ waveform, first, last }) => {
    const bars = waveformBars(waveform);
    expect(bars).toHaveLength(44);
    expect(bars[0]).toBeCloseTo(first);
    expect(bars[43]).toBeCloseTo(last);
  });
});
