import { describe, expect, it } from 'vitest';
import { clampOffset, keyResize, resizedCard } from './card-geometry';
import { pumpInterval, stillSize } from './frame-pump';
import { miniHiddenCount, miniTilesShown, screenStripBeside } from './mini-layout';
import { popOutPosition } from './pop-out-placement';
import { fitRect } from './still-canvas';

describe('still sizes', () => {
  it.each([
    ['a 1280×720 camera', 1280, 720, { width: 480, height: 270 }],
    ['a portrait 720×1280 camera', 720, 1280, { width: 270, height: 480 }],
    ['a small picture is never enlarged', 320, 180, { width: 320, height: 180 }],
    ['exactly 480 wide', 480, 200, { width: 480, height: 200 }],
    ['a very thin screen keeps one pixel', 4000, 2, { width: 480, height: 1 }],
    ['no size yet', 0, 0, null],
    ['no height', 640, 0, null],
  ])('%s', (_name, width, height, expected) => {
    expect(stillSize(width, height)).toEqual(expected);
  });

  it.each([
    [1, 100],
    [2, 200],
    [4, 400],
    [0, 100],
  ])('%i relayed tracks: one still every %i ms per track', (tracks, interval) => {
    expect(pumpInterval(tracks)).toBe(interval);
  });
});

describe('the mini view layout', () => {
  it.each([
    ['the default 300-wide window', 284, 150, 1],
    ['wide enough for two', 336, 100, 2],
    ['a big window caps at four', 900, 600, 4],
    ['no size yet still shows one', 0, 0, 1],
  ])('%s', (_name, width, height, tiles) => {
    expect(miniTilesShown(width, height)).toBe(tiles);
  });

  it.each([
    [0, 1, 0],
    [1, 1, 1],
    [5, 4, 2],
    [3, 4, 0],
  ])('overflow %i with %i tiles shown: badge counts %i', (overflow, shown, hidden) => {
    expect(miniHiddenCount(overflow, shown)).toBe(hidden);
  });

  it.each([
    [400, 200, true],
    [300, 200, false],
  ])('screen strip beside in %i×%i: %s', (width, height, beside) => {
    expect(screenStripBeside(width, height)).toBe(beside);
  });
});

describe('placing the pop-out window', () => {
  it.each([
    ['scale 1', { scaleFactor: 1, workArea: { x: 0, y: 0, width: 1920, height: 1040 } }, 260, { x: 16, y: 764 }],
    ['scale 1.5 on a second monitor', { scaleFactor: 1.5, workArea: { x: 1920, y: 40, width: 2880, height: 1580 } }, 390, { x: 1944, y: 1206 }],
  ])('%s: bottom-left of the work area', (_name, monitor, outerHeight, expected) => {
    expect(popOutPosition(monitor, outerHeight)).toEqual(expected);
  });
});

describe('drawing a still', () => {
  it.each([
    ['contain a wide still in a square', 'contain' as const, { x: 0, y: 25, width: 100, height: 50 }],
    ['cover a square with a wide still', 'cover' as const, { x: -50, y: 0, width: 200, height: 100 }],
  ])('%s', (_name, fit, expected) => {
    expect(fitRect({ width: 200, height: 100 }, { width: 100, height: 100 }, fit)).toEqual(expected);
  });
});

describe('the docked card', () => {
  const viewport = { width: 1000, height: 800 };
  const card = { left: 680, top: 520, width: 304, height: 260 };
  it.each([
    ['inside stays', { x: -100, y: -100 }, { x: -100, y: -100 }],
    ['past the left edge', { x: -900, y: 0 }, { x: -672, y: 0 }],
    ['past the bottom', { x: 0, y: 200 }, { x: 0, y: 12 }],
    ['past the right edge', { x: 50, y: 0 }, { x: 8, y: 0 }],
  ])('drag offset %s', (_name, offset, expected) => {
    expect(clampOffset(offset, card, viewport)).toEqual(expected);
  });

  it.each([
    ['grows towards the start in right-to-left', { grow: 100, down: 0 }, true, { width: 404, height: 260 }],
    ['stops 16 px from the start edge', { grow: 5000, down: 0 }, true, { width: 968, height: 260 }],
    ['never below the minimum', { grow: -500, down: -500 }, true, { width: 288, height: 224 }],
    ['stops 16 px above the bottom', { grow: 0, down: 500 }, false, { width: 304, height: 264 }],
  ])('resize %s', (_name, delta, rtl, expected) => {
    expect(resizedCard(card, delta, viewport, rtl)).toEqual(expected);
  });

  it.each([
    ['ArrowLeft', false, true, { grow: 8, down: 0 }],
    ['ArrowLeft', true, true, { grow: 24, down: 0 }],
    ['ArrowRight', false, true, { grow: -8, down: 0 }],
    ['ArrowRight', false, false, { grow: 8, down: 0 }],
    ['ArrowDown', false, true, { grow: 0, down: 8 }],
    ['Enter', false, true, null],
  ])('%s (shift %s, rtl %s)', (key, shift, rtl, expected) => {
    expect(keyResize(key, shift, rtl)).toEqual(expected);
  });
});
