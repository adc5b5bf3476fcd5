import { describe, expect, it } from 'vitest';
import { CallSound, type LockRequester, type SoundElement } from './call-sounds';
import { flush } from './testing-fakes';

/** Web Locks of one origin shared by the windows of a test: if-available requests only. */
class FakeLocks implements LockRequester {
  readonly held = new Set<string>();

  async request(name: string, _options: { ifAvailable: true }, callback: (lock: unknown) => Promise<void>): Promise<unknown> {
    await Promise.resolve(); // locks are granted asynchronously
    if (this.held.has(name)) return callback(null);
    this.held.add(name);
    try {
      return await callback({ name });
    } finally {
      this.held.delete(name);
    }
  }
}

/** An audio element that records what is done to it; `refuse` makes `play` fail like autoplay. */
class FakeElement implements SoundElement {
  loop = false;
  currentTime = 0;
  playing = false;
  refuse = false;
  readonly log: string[] = [];
  #ended: (() => void) | null = null;

  async play(): Promise<void> {
    this.log.push('play');
    if (this.refuse) throw new DOMException('gesture needed', 'NotAllowedError');
    this.playing = true;
  }

  pause(): void {
    this.log.push('pause');
    this.playing = false;
  }

  addEventListener(_type: 'ended', listener: () => void): void {
    this.#ended = listener;
  }

  removeEventListener(): void {
    this.#ended = null;
  }

  end(): void {
    this.playing = false;
    this.#ended?.();
  }
}

function windowSound(locks: LockRequester | null, options: Partial<ConstructorParameters<typeof CallSound>[0]> = {}) {
  const element = new FakeElement();
  let gesture: (() => void) | null = null;
  const sound = new CallSound({
    element: () => element,
    loop: true,
    leaderLock: 'braxo-ring-leader',
    locks,
    nextGesture: (listener) => {
      gesture = listener;
      return () => (gesture = null);
    },
    ...options,
  });
  return { sound, element, press: () => gesture?.() };
}

describe('call sounds', () => {
  it('a looping sound plays until stopped, then is paused and rewound', async () => {
    const { sound, element } = windowSound(null);
    sound.start();
    await flush();
    element.currentTime = 3.2;
    sound.stop();
    expect(element.log).toEqual(['play', 'pause']);
    expect([element.loop, element.currentTime, element.playing]).toEqual([true, 0, false]);
  });

  it.each([
    { name: 'with Web Locks only the first window rings', locks: new FakeLocks(), playing: [true, false] },
    { name: 'without Web Locks every window rings', locks: null, playing: [true, true] },
  ])('$name', async ({ locks, playing }) => {
    const first = windowSound(locks);
    const second = windowSound(locks);
    first.sound.start();
    second.sound.start();
    await flush();
    expect([first.element.playing, second.element.playing]).toEqual(playing);
  });

  it('the ring leader lock is held until the ring stops; then another window may ring', async () => {
    const locks = new FakeLocks();
    const first = windowSound(locks);
    const second = windowSound(locks);
    first.sound.start();
    await flush();
    expect(locks.held.has('braxo-ring-leader')).toBe(true);
    first.sound.stop();
    await flush();
    expect(locks.held.size).toBe(0);
    second.sound.start();
    await flush();
    expect(second.element.playing).toBe(true);
  });

  it('a ring stopped before its lock was granted never plays and keeps no lock', async () => {
    const locks = new FakeLocks();
    const { sound, element } = windowSound(locks);
    sound.start();
    sound.stop();
    await flush();
    expect(element.log).toEqual([]);
    expect(locks.held.size).toBe(0);
  });

  it.each([
    { name: 'plays at the next gesture while still wanted', stopFirst: false, log: ['play', 'play'], playing: true },
    { name: 'stays quiet at a gesture after it was stopped', stopFirst: true, log: ['play'], playing: false },
  ])('a ringback refused by the autoplay rule $name', async ({ stopFirst, log, playing }) => {
    const { sound, element, press } = windowSound(null, { leaderLock: undefined, retryAtGesture: true });
    element.refuse = true;
    sound.start();
    await flush();
    element.refuse = false;
    if (stopFirst) sound.stop();
    press();
    await flush();
    expect(element.log.filter((entry) => entry === 'play')).toEqual(log);
    expect(element.playing).toBe(playing);
  });

  it('a chime played once keeps its lock until it ends, so a second window stays silent meanwhile', async () => {
    const locks = new FakeLocks();
    const options = { loop: false, leaderLock: 'braxo-hand-chime-leader' };
    const first = windowSound(locks, options);
    const second = windowSound(locks, options);
    first.sound.start();
    await flush();
    second.sound.start();
    await flush();
    expect([first.element.playing, second.element.playing, first.element.loop]).toEqual([true, false, false]);
    first.element.end();
    await flush();
    expect(locks.held.size).toBe(0);
    expect(first.sound.wanted).toBe(false);
    second.sound.start();
    await flush();
    expect(second.element.playing).toBe(true);
  });
});
