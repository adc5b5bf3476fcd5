import { describe, expect, it } from 'vitest';
import { drawnFingerprint } from './scene-change';

const rectangle = { id: 'r1', type: 'rectangle', x: 10, y: 20, width: 100, height: 50, strokeColor: '#1e1e1e', version: 3, versionNonce: 11, updated: 1, index: 'a0', isDeleted: false };
const opened = drawnFingerprint([rectangle]);

describe('the drawing of a scene', () => {
  it.each([
    { name: 'the editor moving versions, nonces, times and order keys on', elements: [{ ...rectangle, version: 9, versionNonce: 77, updated: 99, index: 'a5' }], same: true },
    { name: 'the same fields in another order', elements: [Object.fromEntries(Object.entries(rectangle).reverse())], same: true },
    { name: 'a deleted element the editor still carries', elements: [rectangle, { ...rectangle, id: 'gone', isDeleted: true }], same: true },
    { name: 'a colour change', elements: [{ ...rectangle, strokeColor: '#e03131', version: 4 }], same: false },
    { name: 'a move', elements: [{ ...rectangle, x: 11 }], same: false },
    { name: 'a new shape', elements: [rectangle, { ...rectangle, id: 'r2' }], same: false },
    { name: 'the shape deleted', elements: [{ ...rectangle, isDeleted: true }], same: false },
  ])('is $same after $name', ({ elements, same }) => {
    expect(drawnFingerprint(elements) === opened).toBe(same);
  });

});
