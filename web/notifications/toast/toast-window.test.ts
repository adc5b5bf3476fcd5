import { describe, expect, it } from 'vitest';
import { toastGeometry } from './toast-window';

const monitor = (scaleFactor: number) => ({ scaleFactor, workArea: { x: 0, y: 0, width: 1920 * scaleFactor, height: 1040 * scaleFactor } });

describe('toast window geometry', () => {
  it.each([
    ['bottom-right', 1, 100, { width: 392, height: 128, x: 1528, y: 912 }],
    ['bottom-left', 1, 100, { width: 392, height: 128, x: 0, y: 912 }],
    ['top-right', 1, 100, { width: 392, height: 128, x: 1528, y: 0 }],
    ['bottom-right', 1.5, 100.2, { width: 588, height: 193, x: 2292, y: 1367 }],
  ] as const)('%s at scale %f for %f px of content', (position, scale, height, box) => {
    expect(toastGeometry(height, monitor(scale), position)).toEqual(box);
  });
});
