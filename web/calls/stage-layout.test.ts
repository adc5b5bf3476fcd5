import { describe, expect, it } from 'vitest';
import { gridGeometry, stageIdentity, tileBudget } from './stage-layout';

describe('stage selection', () => {
  it.each([
    { name: 'four people, nobody sharing or pinned: no stage', input: { screenSharer: null, pinned: null, participantCount: 4, lastRemoteSpeaker: 'e' }, stage: null },
    { name: 'a fifth who speaks takes the stage', input: { screenSharer: null, pinned: null, participantCount: 5, lastRemoteSpeaker: 'e' }, stage: 'e' },
    { name: 'a pin beats the speaker', input: { screenSharer: null, pinned: 'b', participantCount: 6, lastRemoteSpeaker: 'e' }, stage: 'b' },
    { name: 'a screen share beats the pin', input: { screenSharer: 'c', pinned: 'b', participantCount: 6, lastRemoteSpeaker: 'e' }, stage: 'c' },
  ])('$name', ({ input, stage }) => {
    expect(stageIdentity(input)).toBe(stage);
  });
});

describe('tile budget', () => {
  const people = Array.from({ length: 15 }, (_, i) => `p${i}`);
  it.each([
    { hasStage: true, budget: 12, tiles: 11, overflow: 4 },
    { hasStage: false, budget: 12, tiles: 12, overflow: 3 },
    { hasStage: true, budget: 4, tiles: 3, overflow: 12 },
  ])('stage $hasStage, budget $budget: $tiles tiles and $overflow over', ({ hasStage, budget, tiles, overflow }) => {
    const split = tileBudget(people, hasStage, budget);
    expect([split.tiles.length, split.overflow.length]).toEqual([tiles, overflow]);
  });
});

describe('grid geometry', () => {
  it.each([
    { count: 1, width: 1600, height: 900, columns: 1 },
    { count: 4, width: 1600, height: 900, columns: 2 },
    { count: 3, width: 1600, height: 500, columns: 3 },
    { count: 4, width: 400, height: 900, columns: 1 },
  ])('$count tiles in $width×$height use $columns columns', ({ count, width, height, columns }) => {
    expect(gridGeometry(count, width, height).columns).toBe(columns);
  });

  it('without a measured size falls back to ceil(√n) columns', () => {
    expect(gridGeometry(5, null, null).columns).toBe(3);
  });
});
