import { describe, expect, it } from 'vitest';
import { cardPlacement } from './person-card';

describe('placing the card of a mentioned person', () => {
  const viewport = { width: 1280, height: 800 };
  it.each([
    { case: 'under a mention high on the screen', at: { left: 300, top: 100, bottom: 120 }, placed: { left: 300, top: 124 } },
    { case: 'above a mention near the bottom', at: { left: 300, top: 700, bottom: 720 }, placed: { left: 300, bottom: 104 } },
    { case: 'inside the window on the right', at: { left: 1250, top: 100, bottom: 120 }, placed: { left: 1072, top: 124 } },
    { case: 'inside the window on the left', at: { left: -20, top: 100, bottom: 120 }, placed: { left: 8, top: 124 } },
  ])('puts it $case', ({ at, placed }) => {
    expect(cardPlacement(at, viewport)).toEqual(placed);
  });
});
