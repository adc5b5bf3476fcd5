import { useEffect } from 'react';
import chimeUrl from './sounds/hand-raise-chime.mp3?url';
import ringUrl from './sounds/incoming-ring.mp3?url';
import ringbackUrl from './sounds/outgoing-ringback.mp3?url';

/** The part of an audio element a call sound uses. */
export interface SoundElement {
  loop: boolean;
  currentTime: number;
  play(): Promise<void> | void;
  pause(): void;
  addEventListener(type: 'ended', listener: () => void): void;
  removeEventListener(type: 'ended', listener: () => void): void;
}

/** The platform's named locks, as far as a leader sound needs them. */
export interface LockRequester {
  request(name: string, options: { ifAvailable: true }, callback: (lock: unknown) => Promise<void>): Promise<unknown>;
}

/** The user's next pointer press or key press, heard once. */
export type NextGesture = (listener: () => void) => () => void;

export interface CallSoundOptions {
  element(): SoundElement;
  loop: boolean;
  /** Only the window holding this Web Lock plays; absent: every window plays. */
  leaderLock?: string;
  /** The lock manager; by default the platform's, and without one every window plays. */
  locks?: LockRequester | null;
  /** A start the platform refuses (autoplay) is tried again at the user's next gesture. */
  retryAtGesture?: boolean;
  nextGesture?: NextGesture;
}

const platformLocks = (): LockRequester | null => (globalThis.navigator as { locks?: LockRequester } | undefined)?.locks ?? null;

const windowGesture: NextGesture = (listener) => {
  const events = ['pointerdown', 'keydown'] as const;
  const once = () => {
    stop();
    listener();
  };
  const stop = () => events.forEach((type) => window.removeEventListener(type, once, true));
  events.forEach((type) => window.addEventListener(type, once, true));
  return stop;
};

/**
 * One call sound. `start` plays it (looping or once) unless another window holds its leader
 * lock; the lock is held until the sound stops, or, for a sound played once, until it ends.
 * `stop` pauses and rewinds it and lets the lock go. Every failure is silent.
 */
export class CallSound {
  readonly #options: CallSoundOptions;
  #element: SoundElement | null = null;
  /** Bumped by every start and stop: late lock grants and gestures of an older turn do nothing. */
  #turn = 0;
  #wanted = false;
  #releaseLock: (() => void) | null = null;
  #cancelGesture: (() => void) | null = null;
  #onEnded: (() => void) | null = null;

  constructor(options: CallSoundOptions) {
    this.#options = options;
  }

  get wanted(): boolean {
    return this.#wanted;
  }

  start(): void {
    if (this.#wanted) return;
    this.#wanted = true;
    const turn = ++this.#turn;
    const locks = this.#options.locks === undefined ? platformLocks() : this.#options.locks;
    const name = this.#options.leaderLock;
    if (!name || !locks) {
      this.#play(turn);
      return;
    }
    locks
      .request(name, { ifAvailable: true }, (lock) => {
        // A stop before the grant: nothing to play. No lock: another window sounds it, and a
        // sound played once is over here at once.
        if (turn !== this.#turn) return Promise.resolve();
        if (!lock) {
          if (!this.#options.loop) this.#wanted = false;
          return Promise.resolve();
        }
        return new Promise<void>((resolve) => {
          this.#releaseLock = resolve;
          this.#play(turn);
        });
      })
      .catch(() => undefined);
  }

  stop(): void {
    this.#turn += 1;
    this.#wanted = false;
    this.#cancelGesture?.();
    this.#cancelGesture = null;
    const element = this.#element;
    if (element) {
      if (this.#onEnded) element.removeEventListener('ended', this.#onEnded);
      try {
        element.pause();
        element.currentTime = 0;
      } catch {
        // Nothing to stop.
      }
    }
    this.#onEnded = null;
    this.#releaseLock?.();
    this.#releaseLock = null;
  }

  #play(turn: number): void {
    let element: SoundElement;
    try {
      element = this.#element ??= this.#options.element();
      element.loop = this.#options.loop;
      element.currentTime = 0;
    } catch {
      return;
    }
    if (!this.#options.loop) {
      this.#onEnded = () => turn === this.#turn && this.stop();
      element.addEventListener('ended', this.#onEnded);
    }
    Promise.resolve()
      .then(() => element.play())
      .catch((error: unknown) => {
        if (turn !== this.#turn) return;
        const refused = error instanceof DOMException && error.name === 'NotAllowedError';
        if (refused && this.#options.retryAtGesture) {
          this.#cancelGesture = (this.#options.nextGesture ?? windowGesture)(() => {
            this.#cancelGesture = null;
            if (turn === this.#turn) this.#play(turn);
          });
        } else if (!this.#options.loop) {
          this.stop();
        }
      });
  }
}

const audio = (url: string) => () => new Audio(url);

/** The incoming ring: loops in the one window that holds `braxo-ring-leader`. */
export const incomingRingSound = new CallSound({ element: audio(ringUrl), loop: true, leaderLock: 'braxo-ring-leader' });
/** The outgoing ringback: loops while the callee is being reached. */
export const ringbackSound = new CallSound({ element: audio(ringbackUrl), loop: true, retryAtGesture: true });
/** The chime when somebody else raises a hand: once, in the window holding `braxo-hand-chime-leader`. */
export const handChimeSound = new CallSound({ element: audio(chimeUrl), loop: false, leaderLock: 'braxo-hand-chime-leader' });

/** Plays a looping sound while `wanted` holds and the component is mounted. */
export function useCallSound(sound: CallSound, wanted: boolean): void {
  useEffect(() => {
    if (!wanted) return;
    sound.start();
    return () => sound.stop();
  }, [sound, wanted]);
}
