/** Which participant takes the stage: a screen share, else the pin, else (5+ people) the last remote speaker. */
export function stageIdentity(options: {
  screenSharer: string | null;
  pinned: string | null;
  participantCount: number;
  lastRemoteSpeaker: string | null;
}): string | null {
  if (options.screenSharer) return options.screenSharer;
  if (options.pinned) return options.pinned;
  if (options.participantCount >= 5) return options.lastRemoteSpeaker;
  return null;
}

export const WIDE_TILE_BUDGET = 12;
export const NARROW_TILE_BUDGET = 4;

/** Splits the non-stage participants (already ordered by raised hand) into tiles and an overflow. */
export function tileBudget<T>(ordered: readonly T[], hasStage: boolean, budget: number): { tiles: T[]; overflow: T[] } {
  const room = Math.max(0, hasStage ? budget - 1 : budget);
  return { tiles: ordered.slice(0, room), overflow: ordered.slice(room) };
}

export interface GridGeometry {
  columns: number;
  tileWidth: number;
  tileHeight: number;
  gap: number;
}

const RATIO = 16 / 9;

export function gapFor(width: number): number {
  return width < 480 ? 8 : 12;
}

/** The grid without a stage: the column count whose tiles are largest. */
export function gridGeometry(count: number, width: number | null, height: number | null): GridGeometry {
  const g = Math.max(1, count);
  if (!width || !height) {
    const columns = Math.ceil(Math.sqrt(g));
    return { columns, tileWidth: 0, tileHeight: 0, gap: 12 };
  }
  const gap = gapFor(width);
  let best: GridGeometry = { columns: 1, tileWidth: 0, tileHeight: 0, gap };
  let bestArea = 0;
  for (let c = 1; c <= g; c += 1) {
    const rows = Math.ceil(g / c);
    let w = (width - gap * (c - 1)) / c;
    let h = (height - gap * (rows - 1)) / rows;
    if (w / h > RATIO) w = h * RATIO;
    if (h > w) h = w;
    if (w * h > bestArea + 1) {
      bestArea = w * h;
      best = { columns: c, tileWidth: w, tileHeight: h, gap };
    }
  }
  return best;
}

export interface FilmstripGeometry {
  /** Where the strip of tiles sits against the stage. */
  direction: 'none' | 'beside' | 'below';
  tileWidth: number;
  tileHeight: number;
  gap: number;
}

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

/**
 * The strip of tiles beside a stage: below it without a measured size or in a tall area, beside
 * it in a wide one; its tiles as large as the strip allows, never under 56 px high.
 */
export function filmstripGeometry(count: number, width: number | null, height: number | null): FilmstripGeometry {
  const gap = width ? gapFor(width) : 12;
  if (count === 0) return { direction: 'none', tileWidth: 0, tileHeight: 0, gap };
  if (!width || !height) return { direction: 'below', tileWidth: 0, tileHeight: 0, gap };
  const direction = width / height > 0.9 * RATIO ? 'beside' : 'below';
  const fit =
    direction === 'beside'
      ? Math.min(clamp(width * 0.17, 140, 260) / RATIO, (height - gap * (count - 1)) / count)
      : Math.min(clamp(height * 0.19, 84, 152), (width - gap * (count - 1)) / (count * RATIO));
  const tileHeight = Math.max(56, fit);
  return { direction, tileWidth: tileHeight * RATIO, tileHeight, gap };
}

/** A tile's avatar and corner sizes from its height (unknown: the stage's or a grid tile's defaults). */
export function tileLook(height: number | null, variant: 'stage' | 'grid') {
  if (height === null) return { avatar: variant === 'stage' ? 112 : 56, radius: 16, small: false, avatarShown: true };
  return {
    avatar: clamp(Math.round(height * 0.34), 28, 128),
    radius: clamp(height * 0.06, 8, 20),
    small: height < 108,
    avatarShown: height >= 76,
  };
}

export interface StageVideo {
  identity: string;
  source: 'camera' | 'screen';
}

/**
 * The remote pictures the stage shows: the stage participant's screen share (then not the
 * camera) or camera, and the cameras of the tiles.
 */
export function stageVideoKeys(stage: { identity: string; showsScreen: boolean } | null, tiles: readonly string[]): Set<string> {
  const keys = new Set<string>();
  if (stage) keys.add(`${stage.identity}:${stage.showsScreen ? 'screen' : 'camera'}`);
  for (const identity of tiles) keys.add(`${identity}:camera`);
  return keys;
}

export interface Subscribable {
  readonly trackSid: string;
  setSubscribed(subscribed: boolean): void;
}

/**
 * Subscribes exactly the wanted remote pictures, asking the media library only when the wanted
 * value differs from the last one applied to that publication, or when its subscription failed.
 */
export class VideoSubscriptions {
  readonly #applied = new WeakMap<object, boolean>();
  readonly #failed = new Set<string>();

  /**
   * The media library gave up on the track (it arrived before its publication was known, or
   * ended early). The server still counts it as subscribed, so the next wanted apply asks anew.
   */
  failed(trackSid: string): void {
    this.#failed.add(trackSid);
  }

  apply(publications: Iterable<[key: string, publication: Subscribable & object]>, wanted: ReadonlySet<string>): void {
    for (const [key, publication] of publications) {
      const want = wanted.has(key);
      if (want && this.#failed.delete(publication.trackSid)) {
        publication.setSubscribed(false);
        this.#applied.set(publication, false);
      }
      if (this.#applied.get(publication) === want) continue;
      this.#applied.set(publication, want);
      publication.setSubscribed(want);
    }
  }
}
