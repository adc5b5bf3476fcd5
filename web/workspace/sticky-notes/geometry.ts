import { DEFAULT_HEIGHT, DEFAULT_WIDTH, MIN_HEIGHT, MIN_WIDTH } from './model';

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface Area {
  width: number;
  height: number;
}

const between = (value: number, low: number, high: number) => Math.min(Math.max(value, low), Math.max(low, high));

/** The card's position moved so the whole card lies inside the board, never at a negative place. */
export function clampPosition(box: Box, board: Area): { x: number; y: number } {
  return { x: Math.round(between(box.x, 0, board.width - box.width)), y: Math.round(between(box.y, 0, board.height - box.height)) };
}

/** Growing from the bottom corner: each side between the minimum and the room left to the board's edge. */
export function resizeFromCorner(box: Box, width: number, height: number, board: Area): { width: number; height: number } {
  return {
    width: Math.round(between(width, MIN_WIDTH, board.width - box.x)),
    height: Math.round(between(height, MIN_HEIGHT, board.height - box.y)),
  };
}

/** Moving the top edge to `top` with the bottom edge fixed: never above the board, never under the minimum height. */
export function resizeFromTop(box: Box, top: number, board: Area): { y: number; height: number } {
  const bottom = Math.min(box.y + box.height, board.height);
  const y = Math.round(between(top, 0, bottom - MIN_HEIGHT));
  return { y, height: bottom - y };
}

/** Where a new note goes: anywhere it fits in the window, at 0 on a side narrower than the note. */
export function randomPosition(window: Area, random: () => number = Math.random): { x: number; y: number } {
  return {
    x: Math.floor(random() * Math.max(0, window.width - DEFAULT_WIDTH + 1)),
    y: Math.floor(random() * Math.max(0, window.height - DEFAULT_HEIGHT + 1)),
  };
}

/** One arrow key press moves or resizes a card this far; with Shift, one pixel. */
export const KEY_STEP = 10;
export const FINE_KEY_STEP = 1;

const ARROWS: Readonly<Record<string, readonly [number, number]>> = {
  ArrowLeft: [-1, 0],
  ArrowRight: [1, 0],
  ArrowUp: [0, -1],
  ArrowDown: [0, 1],
};

export interface ArrowPress {
  key: string;
  shiftKey: boolean;
  altKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
}

/**
 * What one key press on a focused card does, by the same limits as dragging: an arrow moves it
 * (the whole card stays inside the board), Alt and an arrow grows or shrinks it from its bottom
 * corner (right and down grow). Null for any other key, and with Control or Command, which stay
 * the page's.
 */
export function keyboardStep(box: Box, press: ArrowPress, board: Area): { position: { x: number; y: number } } | { size: { width: number; height: number } } | null {
  const direction = ARROWS[press.key];
  if (!direction || press.ctrlKey || press.metaKey) return null;
  const step = press.shiftKey ? FINE_KEY_STEP : KEY_STEP;
  const [dx, dy] = [direction[0] * step, direction[1] * step];
  if (press.altKey) return { size: resizeFromCorner(box, box.width + dx, box.height + dy, board) };
  return { position: clampPosition({ ...box, x: box.x + dx, y: box.y + dy }, board) };
}
