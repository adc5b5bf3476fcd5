import { parseAction, PIP_CHANNEL, type PipAction, type PipFrame, type PipState } from './protocol';

/** What the relay needs of a broadcast channel. */
export interface ChannelPort {
  postMessage(message: unknown): void;
  addEventListener(type: 'message', listener: (event: MessageEvent) => void): void;
  close(): void;
}

export const openBroadcastChannel = (): ChannelPort => new BroadcastChannel(PIP_CHANNEL);

/**
 * The main window's handle on the pop-out channel for one room, held only while the pop-out is
 * open: posts states (an identical one is not posted twice) and stills, hands on the pop-out's
 * button presses for this room, and posts `end` when closed.
 */
export class RelayChannel {
  readonly #port: ChannelPort;
  readonly #liveRoomId: string;
  #lastState: string | null = null;
  #closed = false;

  constructor(port: ChannelPort, liveRoomId: string, onAction: (action: PipAction) => void) {
    this.#port = port;
    this.#liveRoomId = liveRoomId;
    port.addEventListener('message', (event) => {
      if (this.#closed) return;
      const action = parseAction(event.data);
      if (action && action.liveRoomId === liveRoomId) onAction(action);
    });
  }

  get liveRoomId(): string {
    return this.#liveRoomId;
  }

  /** Posts the state unless it equals the last one posted (or `force`); false when skipped. */
  postState(state: Omit<PipState, 'kind' | 'liveRoomId'>, force = false): boolean {
    if (this.#closed) return false;
    const message: PipState = { kind: 'state', liveRoomId: this.#liveRoomId, ...state };
    const text = JSON.stringify(message);
    if (text === this.#lastState && !force) return false;
    this.#lastState = text;
    this.#post(message);
    return true;
  }

  postFrame(frame: Omit<PipFrame, 'kind' | 'liveRoomId'>): void {
    if (!this.#closed) this.#post({ kind: 'frame', liveRoomId: this.#liveRoomId, ...frame });
  }

  close(): void {
    if (this.#closed) return;
    this.#post({ kind: 'end', liveRoomId: this.#liveRoomId });
    this.#closed = true;
    this.#port.close();
  }

  #post(message: unknown): void {
    try {
      this.#port.postMessage(message);
    } catch {
      // Posting failures are ignored: the pop-out falls back to avatars.
    }
  }
}
