import { describe, expect, it } from 'vitest';
import { filmstripGeometry, gridGeometry, stageIdentity, stageVideoKeys, tileBudget, tileLook, VideoSubscriptions } from './stage-layout';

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

describe('filmstrip geometry', () => {
  it.each([
    { name: 'no tiles', count: 0, width: 1600, height: 900, direction: 'none', tileHeight: 0 },
    { name: 'no measured size', count: 3, width: null, height: null, direction: 'below', tileHeight: 0 },
    { name: 'a wide area puts the strip beside the stage', count: 3, width: 1600, height: 700, direction: 'beside', tileHeight: 146 },
    { name: 'a tall area puts it below', count: 3, width: 900, height: 900, direction: 'below', tileHeight: 152 },
    { name: 'many tiles in a narrow strip never go under 56 px', count: 11, width: 600, height: 700, direction: 'below', tileHeight: 56 },
  ])('$name', ({ count, width, height, direction, tileHeight }) => {
    const geometry = filmstripGeometry(count, width, height);
    expect(geometry.direction).toBe(direction);
    expect(Math.round(geometry.tileHeight)).toBe(tileHeight);
  });
});

describe('tile look', () => {
  it.each([
    { height: null, variant: 'stage' as const, look: { avatar: 112, radius: 16, small: false, avatarShown: true } },
    { height: null, variant: 'grid' as const, look: { avatar: 56, radius: 16, small: false, avatarShown: true } },
    { height: 500, variant: 'grid' as const, look: { avatar: 128, radius: 20, small: false, avatarShown: true } },
    { height: 100, variant: 'grid' as const, look: { avatar: 34, radius: 8, small: true, avatarShown: true } },
    { height: 70, variant: 'grid' as const, look: { avatar: 28, radius: 8, small: true, avatarShown: false } },
  ])('a $variant tile $height px high', ({ height, variant, look }) => {
    expect(tileLook(height, variant)).toEqual(look);
  });
});

describe('video subscriptions', () => {
  it('subscribes only what the stage shows, never the camera of the one whose screen is on the stage', () => {
    expect([...stageVideoKeys({ identity: 'a', showsScreen: true }, ['b', 'c'])].sort()).toEqual(['a:screen', 'b:camera', 'c:camera']);
    expect([...stageVideoKeys(null, ['a', 'b'])].sort()).toEqual(['a:camera', 'b:camera']);
  });

  it('asks the media library only when the wanted value changes', () => {
    const calls: [string, boolean][] = [];
    const publication = (key: string) => ({ trackSid: `TR_${key}`, setSubscribed: (on: boolean) => calls.push([key, on]) });
    const pubs: [string, ReturnType<typeof publication>][] = [['a:camera', publication('a:camera')], ['a:screen', publication('a:screen')]];
    const sync = new VideoSubscriptions();
    sync.apply(pubs, new Set(['a:screen']));
    sync.apply(pubs, new Set(['a:screen']));
    sync.apply(pubs, new Set(['a:camera']));
    expect(calls).toEqual([
      ['a:camera', false],
      ['a:screen', true],
      ['a:camera', true],
      ['a:screen', false],
    ]);
  });

  // The media library drops a track whose publication it has not heard of yet and reports the
  // subscription as failed; the server still counts it as subscribed, so only asking anew brings it.
  it.each<{ name: string; failedBeforePublished: boolean; wantedAgain: boolean; calls: [string, boolean][] }>([
    {
      name: 'a failed subscription of a wanted picture is asked for anew',
      failedBeforePublished: false,
      wantedAgain: true,
      calls: [['b:camera', true], ['b:camera', false], ['b:camera', true]],
    },
    {
      name: 'a track that arrived before its publication is asked for once the publication is there',
      failedBeforePublished: true,
      wantedAgain: true,
      calls: [['b:camera', false], ['b:camera', true]],
    },
    {
      name: 'a failed subscription of a picture no longer on screen is just left off',
      failedBeforePublished: false,
      wantedAgain: false,
      calls: [['b:camera', true], ['b:camera', false]],
    },
  ])('$name', ({ failedBeforePublished, wantedAgain, calls: expected }) => {
    const calls: [string, boolean][] = [];
    const camera = { trackSid: 'TR_b', setSubscribed: (on: boolean) => calls.push(['b:camera', on]) };
    const sync = new VideoSubscriptions();
    if (failedBeforePublished) sync.failed('TR_b');
    else {
      sync.apply([['b:camera', camera]], new Set(['b:camera']));
      sync.failed('TR_b');
    }
    sync.apply([['b:camera', camera]], new Set(wantedAgain ? ['b:camera'] : []));
    sync.apply([['b:camera', camera]], new Set(wantedAgain ? ['b:camera'] : []));
    expect(calls).toEqual(expected);
  });
});
