import type { MediaRoomPort } from './media-port';

/**
 * Serialises connects and disconnects on one media room. A connect with another URL or
 * credential waits for the previous teardown; a teardown waits for the pending connect and then
 * disconnects, unless a newer mount with the same URL and credential began meanwhile (a remount,
 * as React's development mode does, keeps the connection).
 */
export class RoomLink {
  readonly #room: MediaRoomPort;
  #connecting: Promise<void> | null = null;
  #key: string | null = null;
  #mounts = 0;
  #teardown: Promise<void> = Promise.resolve();

  constructor(room: MediaRoomPort) {
    this.#room = room;
  }

  async connect(url: string, credential: string): Promise<void> {
    const key = JSON.stringify([url, credential]);
    this.#mounts += 1;
    if (this.#connecting && this.#key === key) return this.#connecting;
    this.#key = key;
    const connecting = this.#teardown.then(() => this.#room.connect(url, credential));
    this.#connecting = connecting;
    return connecting;
  }

  disconnect(): Promise<void> {
    const mountAtRelease = this.#mounts;
    const key = this.#key;
    const connecting = this.#connecting;
    const previous = this.#teardown;
    this.#teardown = (async () => {
      await previous;
      await connecting?.catch(() => undefined);
      if (this.#mounts !== mountAtRelease && this.#key === key) return;
      if (this.#connecting === connecting) {
        this.#connecting = null;
        this.#key = null;
      }
      await this.#room.disconnect().catch(() => undefined);
    })();
    return this.#teardown;
  }
}
