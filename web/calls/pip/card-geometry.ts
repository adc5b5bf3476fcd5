export const CARD_EDGE_PX = 8;
export const RESIZE_EDGE_PX = 16;
export const CARD_MIN = { width: 288, height: 224 };

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** Moves a drag offset back so the card stays 8 px inside the viewport. */
export function clampOffset(
  offset: { x: number; y: number },
  card: Box,
  viewport: { width: number; height: number },
): { x: number; y: number } {
  const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), Math.max(low, high));
  // `card` is where the card sits without the offset.
  const x = clamp(offset.x, CARD_EDGE_PX - card.left, viewport.width - CARD_EDGE_PX - card.left - card.width);
  const y = clamp(offset.y, CARD_EDGE_PX - card.top, viewport.height - CARD_EDGE_PX - card.top - card.height);
  return { x, y };
}

/**
 * The card's size after a resize: the width grows towards the reading direction's start (left in
 * right-to-left pages) up to 16 px from that viewport edge, the height downwards up to 16 px above
 * the viewport bottom; never below 288 × 224.
 */
export function resizedCard(
  start: Box,
  delta: { grow: number; down: number },
  viewport: { width: number; height: number },
  rtl: boolean,
): { width: number; height: number } {
  const roomWide = rtl ? start.left + start.width - RESIZE_EDGE_PX : viewport.width - RESIZE_EDGE_PX - start.left;
  const roomHigh = viewport.height - RESIZE_EDGE_PX - start.top;
  return {
    width: Math.max(CARD_MIN.width, Math.min(start.width + delta.grow, roomWide)),
    height: Math.max(CARD_MIN.height, Math.min(start.height + delta.down, roomHigh)),
  };
}

/** Arrow keys resize by 8 px, 24 px with Shift; null for other keys. */
export function keyResize(key: string, shift: boolean, rtl: boolean): { grow: number; down: number } | null {
  const step = shift ? 24 : 8;
  const towardsStart = rtl ? 'ArrowLeft' : 'ArrowRight';
  const towardsEnd = rtl ? 'ArrowRight' : 'ArrowLeft';
  if (key === towardsStart) return { grow: step, down: 0 };
  if (key === towardsEnd) return { grow: -step, down: 0 };
  if (key === 'ArrowDown') return { grow: 0, down: step };
  if (key === 'ArrowUp') return { grow: 0, down: -step };
  return null;
}
