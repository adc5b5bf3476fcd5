import { describe, expect, it } from 'vitest';
import { applyDockedSubscriptions, type VideoPublication } from './docked-subscriptions';

function publications(list: [string, VideoPublication['source']][]) {
  const state = new Map<string, boolean>();
  const entries = list.map(([identity, source]): [string, VideoPublication] => [
    identity,
    { source, setSubscribed: (on) => state.set(`${identity}:${source}`, on) },
  ]);
  return { entries, state };
}

describe('subscriptions while the docked card shows', () => {
  it.each([
    [
      'only the shown pictures stay subscribed',
      new Set(['a:screen', 'b:camera']),
      { 'a:camera': false, 'a:screen': true, 'b:camera': true, 'c:camera': false },
    ],
    ['closing the card subscribes everything again', null, { 'a:camera': true, 'a:screen': true, 'b:camera': true, 'c:camera': true }],
    ['a card showing only avatars keeps no video', new Set<string>(), { 'a:camera': false, 'a:screen': false, 'b:camera': false, 'c:camera': false }],
  ])('%s', (_name, shown, expected) => {
    const { entries, state } = publications([
      ['a', 'camera'],
      ['a', 'screen'],
      ['b', 'camera'],
      ['c', 'camera'],
    ]);
    applyDockedSubscriptions(entries, shown);
    expect(Object.fromEntries(state)).toEqual(expected);
  });
});
