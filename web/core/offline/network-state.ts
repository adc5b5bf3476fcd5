export type SocketState = 'connecting' | 'open' | 'closed';
export type NetworkIndicator = 'online' | 'reconnecting' | 'offline';

export function indicatorOf(online: boolean, socket: SocketState): NetworkIndicator {
  if (!online) return 'offline';
  return socket === 'open' ? 'online' : 'reconnecting';
}

type Listener = (indicator: NetworkIndicator, previous: NetworkIndicator) => void;

/**
 * The one network indicator the UI shows: the browser's online flag together with the chat
 * live channel's socket state, which the channel reports through `setSocketState`.
 */
export class NetworkState {
  #online: boolean;
  #socket: SocketState = 'closed';
  readonly #listeners = new Set<Listener>();

  constructor(online: boolean) {
    this.#online = online;
  }

  get online(): boolean {
    return this.#online;
  }

  get indicator(): NetworkIndicator {
    return indicatorOf(this.#online, this.#socket);
  }

  setOnline(online: boolean): void {
    this.#change(() => (this.#online = online));
  }

  setSocketState(state: SocketState): void {
    this.#change(() => (this.#socket = state));
  }

  subscribe(listener: Listener): () => void {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  }

  /** Follows the window's `online` and `offline` events until the returned stop is called. */
  watch(target: Pick<Window, 'addEventListener' | 'removeEventListener'>, onChange?: (online: boolean) => void): () => void {
    const up = () => {
      this.setOnline(true);
      onChange?.(true);
    };
    const down = () => {
      this.setOnline(false);
      onChange?.(false);
    };
    target.addEventListener('online', up);
    target.addEventListener('offline', down);
    return () => {
      target.removeEventListener('online', up);
      target.removeEventListener('offline', down);
    };
  }

  #change(apply: () => void): void {
    const previous = this.indicator;
    apply();
    const next = this.indicator;
    if (next === previous) return;
    for (const listener of [...this.#listeners]) listener(next, previous);
  }
}
