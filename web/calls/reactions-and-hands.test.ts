import { renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { handAnnouncement, handRaisedAt, orderByHand, useLowerHandWhenMicrophoneOpens } from './hands';
import { burstParticles, decodeReaction, encodeReaction, type RateBucket, takeToken } from './reactions';

describe('reaction rate limit', () => {
  it('ten reactions from one sender in a burst: five pass, the rest are dropped', () => {
    let bucket: RateBucket | undefined;
    let passed = 0;
    for (let i = 0; i < 10; i += 1) {
      const result = takeToken(bucket, 1000 + i * 10);
      bucket = result.bucket;
      if (result.allowed) passed += 1;
    }
    expect(passed).toBe(5);
  });
});

describe('reaction messages', () => {
  const bytes = (text: string) => new TextEncoder().encode(text);
  it.each([
    { name: 'a round trip', payload: encodeReaction('🔥'), emoji: '🔥' },
    { name: 'a 300-byte payload', payload: bytes(JSON.stringify({ v: 1, emoji: '👍', pad: 'x'.repeat(270) })), emoji: null },
    { name: 'invalid JSON', payload: bytes('{"v":1,'), emoji: null },
    { name: 'an array', payload: bytes('[1]'), emoji: null },
    { name: 'another version', payload: bytes('{"v":2,"emoji":"👍"}'), emoji: null },
    { name: 'an emoji outside the list', payload: bytes('{"v":1,"emoji":"💩"}'), emoji: null },
    { name: 'markup instead of an emoji', payload: bytes('{"v":1,"emoji":"<img src=x onerror=alert(1)>"}'), emoji: null },
  ])('$name decodes to $emoji', ({ payload, emoji }) => {
    expect(decodeReaction(payload)).toBe(emoji);
  });

  it('burst paths are fixed by the reaction id and stay inside their ranges', () => {
    const particles = burstParticles('u1:3');
    expect(burstParticles('u1:3')).toEqual(particles);
    expect(particles).toHaveLength(7);
    for (const p of particles) {
      expect(Math.abs(p.rotate)).toBeLessThanOrEqual(17);
      expect(p.duration).toBeGreaterThanOrEqual(1.85);
      expect(p.duration).toBeLessThanOrEqual(2.03);
    }
  });
});

describe('raised hands', () => {
  it.each([
    { value: undefined, at: null },
    { value: '', at: null },
    { value: 'soon', at: null },
    { value: 'Infinity', at: null },
    { value: '1722500000000', at: 1722500000000 },
  ])('hand attribute $value reads as $at', ({ value, at }) => {
    expect(handRaisedAt(value)).toBe(at);
  });

  it('orders raised hands earliest first, the rest after in their order', () => {
    const raised: Record<string, number | null> = { a: null, b: 30, c: null, d: 10 };
    expect(orderByHand(['a', 'b', 'c', 'd'], (id) => raised[id]!)).toEqual(['d', 'b', 'a', 'c']);
  });

  it.each([
    { name: 'first observation', previous: null, current: ['a'], text: null },
    { name: 'one new raise', previous: [], current: ['a'], text: 'علی دست بلند کرد' },
    { name: 'three together', previous: [], current: ['a', 'b', 'c'], text: '۳ نفر دست بلند کردند' },
    { name: 'only the own raise', previous: [], current: ['me'], text: null },
    { name: 'a hand lowered', previous: ['a', 'b'], current: ['a'], text: null },
  ])('announcement on $name: $text', ({ previous, current, text }) => {
    const names: Record<string, string> = { a: 'علی' };
    expect(handAnnouncement(previous && new Set(previous), new Set(current), 'me', (id) => names[id] ?? 'کاربر')).toBe(text);
  });
});

describe('the microphone and the raised hand', () => {
  const render = (microphoneOn: boolean, handRaised: boolean) => {
    const lower = vi.fn();
    const hook = renderHook((props: { microphoneOn: boolean; handRaised: boolean }) => useLowerHandWhenMicrophoneOpens(props.microphoneOn, props.handRaised, lower), {
      initialProps: { microphoneOn, handRaised },
    });
    return { lower, change: (next: { microphoneOn: boolean; handRaised: boolean }) => hook.rerender(next) };
  };

  it.each([
    { name: 'raising the hand while the microphone is on keeps it up', from: [true, false], to: [true, true], lowered: false },
    { name: 'turning the microphone on with the hand raised lowers it', from: [false, true], to: [true, true], lowered: true },
    { name: 'turning the microphone on without a raised hand changes nothing', from: [false, false], to: [true, false], lowered: false },
    { name: 'muting with the hand raised keeps it up', from: [true, true], to: [false, true], lowered: false },
  ])('$name', ({ from, to, lowered }) => {
    const { lower, change } = render(from[0]!, from[1]!);
    change({ microphoneOn: to[0]!, handRaised: to[1]! });
    expect(lower).toHaveBeenCalledTimes(lowered ? 1 : 0);
  });
});
