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
