/** How many tiles the mini view's media area holds: up to four, at least one. */
export function miniTilesShown(width: number, height: number): number {
  const fit = Math.floor((width + 8) / 168) * Math.floor((height + 8) / 104);
  return Math.max(1, Math.min(4, fit));
}

/** Remote participants not shown on a tile (the badge count); 0 shows no badge. */
export function miniHiddenCount(overflow: number, shown: number): number {
  return Math.max(0, overflow - shown + 1);
}

/** A shared screen with other tiles: the strip goes beside it when the area is wide enough. */
export function screenStripBeside(width: number, height: number): boolean {
  return height > 0 && width / height > 0.9 * (16 / 9);
}

const REM = 16;
export const HAND_FOOTER_MIN_PX = 19 * REM;
export const REACTIONS_FOOTER_MIN_PX = 21.5 * REM;
