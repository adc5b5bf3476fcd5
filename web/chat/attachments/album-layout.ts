import type { Attachment } from './model';

/** At most this many pictures and videos are shown; the last tile counts the others. */
export const MAX_VISUAL = 10;
export const ALBUM_MAX_WIDTH = 384;

export const isVisual = (attachment: Attachment) => attachment.category === 'image' || attachment.category === 'video';

export function aspectOf(attachment: Attachment): number {
  const { width, height } = attachment;
  return width && height ? width / height : 1;
}

export interface AlbumCell {
  attachment: Attachment;
  /** Share of its row's width: proportional to the picture's aspect ratio. */
  grow: number;
}

export interface Album {
  rows: AlbumCell[][];
  /** How many more pictures and videos the last tile stands for. */
  hidden: number;
}

const row = (items: Attachment[]): AlbumCell[] => items.map((attachment) => ({ attachment, grow: aspectOf(attachment) }));

/**
 * The tiles of a message's pictures and videos: one alone, two side by side, three or more
 * as a large first tile followed by rows of three; widths follow the aspect ratios.
 */
export function albumLayout(visual: readonly Attachment[]): Album {
  const shown = visual.slice(0, MAX_VISUAL);
  const hidden = visual.length - shown.length;
  if (shown.length <= 2) return { rows: shown.length === 0 ? [] : [row(shown)], hidden };
  const rows = [row(shown.slice(0, 1))];
  for (let start = 1; start < shown.length; start += 3) rows.push(row(shown.slice(start, start + 3)));
  return { rows, hidden };
}

/**
 * Where an image tile loads its picture from, in order and without repeats: the poster first
 * inside an album, the local preview first otherwise.
 */
export function imageSources(attachment: Attachment, inAlbum: boolean): string[] {
  const order = inAlbum
    ? [attachment.thumbnailUrl, attachment.previewUrl, attachment.url]
    : [attachment.previewUrl, attachment.url];
  return [...new Set(order.filter((source): source is string => Boolean(source)))];
}

/** The 44 playback bars of a voice note's 64 levels, each 0.14 + 0.86 × level / highest level. */
export function waveformBars(waveform: string | null, count = 44): number[] {
  const levels = decodeLevels(waveform);
  if (levels.length === 0) return Array<number>(count).fill(0.16);
  const highest = Math.max(...levels);
  if (highest === 0) return Array<number>(count).fill(0.15);
  return Array.from({ length: count }, (_, bar) => {
    const from = Math.floor((bar * levels.length) / count);
    const to = Math.max(from + 1, Math.floor(((bar + 1) * levels.length) / count));
    const peak = Math.max(...levels.slice(from, to));
    return 0.14 + (0.86 * peak) / highest;
  });
}

function decodeLevels(waveform: string | null): number[] {
  if (!waveform) return [];
  try {
    return [...atob(waveform)].map((c) => c.charCodeAt(0));
  } catch {
    return [];
  }
}
