import { describe, expect, it } from 'vitest';
import { pageIndicator, PDF_ZOOM, PICTURE_ZOOM, stepSlide, viewerKeyAction, wheelZoom, zoomIn, zoomOut, zoomPercent } from './viewer-state';

describe('viewer keys', () => {
  it.each([
    ['ArrowLeft', 'rtl', 'next'],
    ['ArrowRight', 'rtl', 'previous'],
    ['ArrowLeft', 'ltr', 'previous'],
    ['ArrowRight', 'ltr', 'next'],
    ['Escape', 'rtl', 'close'],
    ['+', 'rtl', 'zoom-in'],
    ['=', 'ltr', 'zoom-in'],
    ['-', 'rtl', 'zoom-out'],
    ['0', 'rtl', 'zoom-reset'],
    ['ArrowUp', 'rtl', null],
    ['a', 'rtl', null],
  ] as const)('%s on a %s page → %s', (key, direction, action) => {
    expect(viewerKeyAction(key, direction)).toBe(action);
  });
});

describe('stepping through slides', () => {
  it.each([
    { index: 0, count: 3, step: 1, expected: 1 },
    { index: 1, count: 3, step: -1, expected: 0 },
    { index: 2, count: 3, step: 1, expected: 2 },
    { index: 0, count: 3, step: -1, expected: 0 },
    { index: 0, count: 1, step: 1, expected: 0 },
    { index: 0, count: 0, step: 1, expected: 0 },
  ] as const)('from $index of $count by $step → $expected', ({ index, count, step, expected }) => {
    expect(stepSlide(index, count, step)).toBe(expected);
  });
});

describe('zoom', () => {
  it.each([
    { name: 'in from the original size', run: () => zoomIn(1, PICTURE_ZOOM), expected: 1.25 },
    { name: 'out from the original size', run: () => zoomOut(1, PICTURE_ZOOM), expected: 0.8 },
    { name: 'in and back out again', run: () => zoomOut(zoomIn(1, PICTURE_ZOOM), PICTURE_ZOOM), expected: 1 },
    { name: 'in stops at the largest', run: () => zoomIn(4.5, PICTURE_ZOOM), expected: 5 },
    { name: 'out stops at the smallest', run: () => zoomOut(0.55, PICTURE_ZOOM), expected: 0.5 },
    { name: 'a PDF stops earlier', run: () => zoomIn(2.9, PDF_ZOOM), expected: 3 },
    { name: 'the wheel turned away zooms in', run: () => wheelZoom(1, -120, PICTURE_ZOOM), expected: 1.25 },
    { name: 'the wheel turned towards zooms out', run: () => wheelZoom(1, 40, PICTURE_ZOOM), expected: 0.8 },
    { name: 'a sideways wheel leaves it', run: () => wheelZoom(1.25, 0, PICTURE_ZOOM), expected: 1.25 },
  ])('$name', ({ run, expected }) => {
    expect(run()).toBe(expected);
  });
});

describe('texts', () => {
  it.each([
    [pageIndicator(1, 3), 'صفحه ۱ از ۳'],
    [pageIndicator(12, 120), 'صفحه ۱۲ از ۱۲۰'],
    [pageIndicator(1000, 1000), 'صفحه ۱۰۰۰ از ۱۰۰۰'],
    [zoomPercent(1.25), '۱۲۵٪'],
    [zoomPercent(0.8), '۸۰٪'],
  ])('%s', (text, expected) => {
    expect(text).toBe(expected);
  });
});
