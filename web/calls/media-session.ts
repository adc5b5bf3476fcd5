import type { DisconnectKind, MediaRoomPort } from './media-port';
import type { CallPhase, ExitReason } from './model';
import { RoomLink } from './room-link';

const EXIT_REASONS: Record<DisconnectKind, ExitReason | 'self'> = {
  client: 'self',
  duplicate: 'superseded',
  removed: 'removed',
  deleted: 'ended',
  closed: 'ended',
  other: 'lost',
};

/**
 * The media connection of one live room: connecting → connected or failed; a disconnect while
 * connected closes it with its exit reason. `onExit` hears every end that was not the user's own.
 */
export class MediaSession {
  readonly #link: RoomLink;
  readonly #room: MediaRoomPort;
  readonly #listeners = new Set<() => void>();
  #phase: CallPhase = { kind: 'connecting' };
  #stopListening: (() => void) | null = null;

  constructor(room: MediaRoomPort, link = new RoomLink(room)) {
    this.#room = room;
    this.#link = link;
  }

  get phase(): CallPhase {
    return this.#phase;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };

  getPhase = (): CallPhase => this.#phase;

  /** Connects; `onConnected` runs once when the phase first becomes connected. */
  open(url: string, credential: string, hooks: { onConnected(): void; onExit(reason: ExitReason | 'self'): void }): () => void {
    let active = true;
    this.#stopListening?.();
    this.#stopListening = this.#room.onDisconnected((kind) => {
      if (!active || this.#phase.kind !== 'connected') return;
      this.#set({ kind: 'closed', reason: EXIT_REASONS[kind] });
      hooks.onExit(EXIT_REASONS[kind]);
    });
    this.#set({ kind: 'connecting' });
    this.#link.connect(url, credential).then(
      () => {
        if (!active || this.#phase.kind !== 'connecting') return;
        this.#set({ kind: 'connected' });
        hooks.onConnected();
      },
      (error: unknown) => {
        if (!active || this.#phase.kind !== 'connecting') return;
        console.error('Call connect error:', error);
        this.#set({ kind: 'failed', error });
        hooks.onExit('lost');
      },
    );
    return () => {
      active = false;
      this.#stopListening?.();
      this.#stopListening = null;
      void this.#link.disconnect();
    };
  }

  #set(phase: CallPhase): void {
    this.#phase = phase;
    for (const listener of [...this.#listeners]) listener();
  }
}
