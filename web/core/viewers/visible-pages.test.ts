import { describe, expect, it } from 'vitest';
import { mostVisiblePage } from './visible-pages';

describe('the page the reader is on', () => {
  it.each([
    { name: 'the only page showing', shares: [[2, 0.4]], before: 1, expected: 2 },
    { name: 'the larger share', shares: [[3, 0.3], [4, 0.7]], before: 3, expected: 4 },
    { name: 'the earlier of two equal shares', shares: [[6, 0.5], [5, 0.5]], before: 7, expected: 5 },
    { name: 'nothing showing keeps the page before', shares: [[2, 0], [3, 0]], before: 3, expected: 3 },
    { name: 'no pages known keeps the page before', shares: [], before: 1, expected: 1 },
  ])('$name', ({ shares, before, expected }) => {
    expect(mostVisiblePage(new Map(shares as [number, number][]), before)).toBe(expected);
  });
});
