import type { DisconnectKind, MediaRoomPort } from './media-port';

/** A promise the test settles when it wants. */
export function deferred<T = void>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** A media room whose connects and disconnects finish on demand and are recorded in order. */
export class FakeMediaRoom implements MediaRoomPort {
  readonly log: string[] = [];
  readonly connects: ReturnType<typeof deferred<void>>[] = [];
  readonly disconnects: ReturnType<typeof deferred<void>>[] = [];
  readonly #listeners = new Set<(kind: DisconnectKind) => void>();

  connect(url: string, credential: string): Promise<void> {
    this.log.push(`connect ${url} ${credential}`);
    const pending = deferred();
    this.connects.push(pending);
    return pending.promise;
  }

  disconnect(): Promise<void> {
    this.log.push('disconnect');
    const pending = deferred();
    this.disconnects.push(pending);
    return pending.promise;
  }

  onDisconnected(listener: (kind: DisconnectKind) => void): () => void {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  }

  /** The media server ends the connection. */
  drop(kind: DisconnectKind): void {
    for (const listener of [...this.#listeners]) listener(kind);
  }
}

export const flush = () => new Promise<void>((resolve) => setTimeout(resolve, 0));
