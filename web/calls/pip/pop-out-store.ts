import { expectedFrameKeys, frameKey, type PipFrame, type PipState, type ToPipMessage } from './protocol';

export const STALE_AFTER_MS = 2000;
export const STALE_SWEEP_MS = 500;

/** A decoded still: `close` releases it. */
export interface Still {
  close(): void;
}

export interface Picture<S extends Still> {
  still: S;
  fit: PipFrame['fit'];
  mirrored: boolean;
  at: number;
}

export interface PopOutStoreDeps<S extends Still> {
  decode(blob: Blob): Promise<S>;
  now(): number;
  /** The state or pictures changed. */
  changed(): void;
  /** A state arrived while none was shown (place and show the window) or the state was cleared (hide it). */
  visibilityChanged(shown: boolean): void;
}

/**
 * The pop-out page's view of the call: the current room's state and one picture per expected
 * frame key. Messages of other rooms, frames of keys not expected, and stills that finish decoding
 * after a newer one of their key arrived are dropped.
 */
export class PopOutStore<S extends Still> {
  readonly #deps: PopOutStoreDeps<S>;
  #state: PipState | null = null;
  #expected = new Set<string>();
  readonly #pictures = new Map<string, Picture<S>>();
  readonly #sequence = new Map<string, number>();
  #closed = false;

  constructor(deps: PopOutStoreDeps<S>) {
    this.#deps = deps;
  }

  get state(): PipState | null {
    return this.#state;
  }

  /** The key's picture, unless its last still is 2000 ms old or older. */
  picture(key: string): Picture<S> | null {
    const picture = this.#pictures.get(key);
    if (!picture || this.#deps.now() - picture.at >= STALE_AFTER_MS) return null;
    return picture;
  }

  receive(message: ToPipMessage): void | Promise<void> {
    if (this.#closed) return;
    switch (message.kind) {
      case 'state':
        return this.#onState(message);
      case 'frame':
        return this.#onFrame(message);
      case 'end':
        if (this.#state?.liveRoomId !== message.liveRoomId) return;
        this.#dropPictures(() => true);
        this.#state = null;
        this.#expected = new Set();
        this.#deps.changed();
        this.#deps.visibilityChanged(false);
    }
  }

  #onState(state: PipState): void {
    const wasShown = this.#state !== null;
    if (this.#state && this.#state.liveRoomId !== state.liveRoomId) this.#dropPictures(() => true);
    this.#expected = expectedFrameKeys(state);
    this.#dropPictures((key) => !this.#expected.has(key));
    this.#state = state;
    this.#deps.changed();
    if (!wasShown) this.#deps.visibilityChanged(true);
  }

  async #onFrame(frame: PipFrame): Promise<void> {
    const key = frameKey(frame.identity, frame.source);
    if (frame.liveRoomId !== this.#state?.liveRoomId || !this.#expected.has(key)) return;
    const number = (this.#sequence.get(key) ?? 0) + 1;
    this.#sequence.set(key, number);
    let still: S;
    try {
      still = await this.#deps.decode(frame.blob);
    } catch {
      return;
    }
    const stale = this.#closed || this.#sequence.get(key) !== number || !this.#expected.has(key) || this.#state?.liveRoomId !== frame.liveRoomId;
    if (stale) {
      still.close();
      return;
    }
    this.#pictures.get(key)?.still.close();
    this.#pictures.set(key, { still, fit: frame.fit, mirrored: frame.mirrored, at: this.#deps.now() });
    this.#deps.changed();
  }

  /** Every 500 ms: true when some picture went stale since the last sweep (its tile shows the avatar). */
  sweep(): boolean {
    let any = false;
    for (const [key, picture] of this.#pictures) {
      if (this.#deps.now() - picture.at >= STALE_AFTER_MS) {
        picture.still.close();
        this.#pictures.delete(key);
        any = true;
      }
    }
    if (any) this.#deps.changed();
    return any;
  }

  /** The page is going away: every picture is released and late stills are dropped. */
  close(): void {
    this.#closed = true;
    this.#dropPictures(() => true);
  }

  #dropPictures(which: (key: string) => boolean): void {
    for (const [key, picture] of this.#pictures) {
      if (!which(key)) continue;
      picture.still.close();
      this.#pictures.delete(key);
    }
  }
}
