import type { QueryClient } from '@tanstack/react-query';
import { onlineManager } from '@tanstack/react-query';
import { registerBeforeSignOut, registerSignOutCleanup } from '../session/sign-out-cleanup';
import { NetworkState } from './network-state';
import { openOfflineDb, type OfflineDb } from './offline-db';
import { Outbox, type OutboxDeps } from './outbox';
import { deleteUserCache, persistQueries, purgeStaleCache } from './query-persistence';
import { watchReconnect, type ReconnectHook } from './reconnect-catch-up';

export interface OfflineLayerDeps {
  db?: Promise<OfflineDb>;
  now?: () => number;
  locks?: OutboxDeps['locks'];
  online?: boolean;
  eventTarget?: Pick<Window, 'addEventListener' | 'removeEventListener'>;
}

/**
 * The main window's offline layer: the outbox, the network indicator, the reconnect catch-up
 * and the persisted query cache. Made once when the data layer exists; `setUser` installs the
 * per-user persister.
 */
export class OfflineLayer {
  readonly db: Promise<OfflineDb>;
  readonly outbox: Outbox;
  readonly network: NetworkState;
  readonly #client: QueryClient;
  readonly #now: () => number;
  readonly #stops: (() => void)[] = [];
  #userId: string | null = null;
  #stopPersister: (() => void) | null = null;
  #reconnectHook: ReconnectHook | null = null;
  readonly #eventTarget: Pick<Window, 'addEventListener' | 'removeEventListener'>;

  constructor(client: QueryClient, deps: OfflineLayerDeps = {}) {
    this.#client = client;
    this.#now = deps.now ?? Date.now;
    this.db = deps.db ?? openOfflineDb();
    this.network = new NetworkState(deps.online ?? navigator.onLine);
    this.outbox = new Outbox({
      db: this.db,
      now: this.#now,
      locks: deps.locks,
      isOnline: () => this.network.online,
    });
    this.#eventTarget = deps.eventTarget ?? window;
    void this.db
      .then((db) => purgeStaleCache(db, this.#now()))
      .catch((error: unknown) => console.error('Offline cache purge failed:', error));
  }

  /** Starts following the online flag, reconnects and sign-outs; `dispose` stops it, `start` may follow again. */
  start(): void {
    if (this.#stops.length > 0) return;
    this.#stops.push(
      this.network.watch(this.#eventTarget, (online) => onlineManager.setOnline(online)),
      watchReconnect(this.network, {
        userId: () => this.#userId,
        drain: (userId) => this.outbox.drain(userId),
        hook: () => this.#reconnectHook,
      }),
      registerBeforeSignOut((userId) => this.deliverBeforeSignOut(userId)),
      registerSignOutCleanup((userId) => this.signOutCleanup(userId)),
    );
    if (this.#userId && this.#stopPersister === null) this.#installUser(this.#userId);
  }

  get userId(): string | null {
    return this.#userId;
  }

  /** The signed-in user (empty string stands for nobody, as outbox rows record it). */
  setUser(userId: string | null): void {
    if (userId === this.#userId) return;
    this.#stopPersister?.();
    this.#stopPersister = null;
    this.#userId = userId;
    if (userId) this.#installUser(userId);
  }

  #installUser(userId: string): void {
    this.#stopPersister = persistQueries(this.#client, this.db, userId, { now: this.#now });
    if (this.network.online) void this.outbox.drain(userId);
  }

  setReconnectHook(hook: ReconnectHook | null): void {
    this.#reconnectHook = hook;
  }

  /**
   * Delivers the user's queued writes while the session is still valid: drains until the queue
   * is empty or only holds rows that failed or wait for their back-off. The caller bounds the wait.
   */
  async deliverBeforeSignOut(userId: string): Promise<void> {
    if ((await this.outbox.rowsOf(userId)).length === 0) return;
    await this.outbox.settle(userId);
  }

  /** After the session is revoked the user's cached queries go; writes that could not be delivered stay. */
  async signOutCleanup(userId: string): Promise<void> {
    await deleteUserCache(await this.db, userId);
  }

  dispose(): void {
    this.#stopPersister?.();
    this.#stopPersister = null;
    this.outbox.dispose();
    for (const stop of this.#stops.splice(0)) stop();
  }
}
