import { unwrap } from 'idb';
import { newClientId } from '../api/value-formats';
import { coalesceEntityRows, type Coalesced } from './coalesce';
import { errorText, isTransientFailure } from './failure-kind';
import { userRange, type OfflineDb, type OutboxRow } from './offline-db';

export const OUTBOX_LOCK = 'braxo-outbox-leader';
export const MAX_ATTEMPTS = 8;
const LOCK_RETRY_MS = 1000;
const MAX_BACKOFF_MS = 60_000;
/** How often `settle` looks again while another window holds the drain. */
const SETTLE_POLL_MS = 250;
const SETTLE_LIMIT_MS = 10_000;
/** Conversations replayed side by side; each still sends one write at a time, in order. */
export const PARALLEL_SCOPES = 4;

export interface OperationHandler {
  execute(row: OutboxRow): Promise<void>;
  /** Folds the rows of one entity; the default folding is used when absent. */
  coalesce?(rows: readonly OutboxRow[]): Coalesced;
}

export type OutboxEvent =
  | { type: 'op-synced'; row: OutboxRow }
  | { type: 'op-failed'; row: OutboxRow; attempts: number; error: unknown };

export interface NewOperation {
  type: string;
  entityId: string;
  scope: string;
  userId: string;
  payload: Record<string, unknown>;
}

/** The platform's named locks, as far as the drainer needs them. */
export interface LockManagerLike {
  request<T>(name: string, options: { ifAvailable: true }, callback: (lock: unknown) => Promise<T>): Promise<T>;
}

export interface OutboxDeps {
  db: Promise<OfflineDb>;
  now?: () => number;
  locks?: LockManagerLike | null;
  isOnline?: () => boolean;
  setTimer?: (run: () => void, ms: number) => unknown;
  clearTimer?: (timer: unknown) => void;
  /** Runs `run` in a later task, after `ms`; the drainer's own bookkeeping, not a retry. */
  later?: (run: () => void, ms: number) => void;
}

/** Appends `item` to the list kept under `key`. */
function groupInto<K, V>(groups: Map<K, V[]>, key: K, item: V): void {
  const group = groups.get(key);
  if (group) group.push(item);
  else groups.set(key, [item]);
}

/** Delivered rows deleted together: at most this many, or whatever is waiting this long after the first. */
const DELETE_BATCH = 32;
const DELETE_DELAY_MS = 100;

/**
 * Deletes delivered rows in batches, one transaction each, never between an answer and the
 * next request. A page that dies before a batch commits leaves those rows behind, to be sent
 * again and answered as already there, like any row left in flight; a pass ends only once its
 * deletes have committed.
 */
class DeliveredRows {
  readonly #db: OfflineDb;
  readonly #later: (run: () => void, ms: number) => void;
  #opIds: string[] = [];
  #scheduled = false;
  readonly #commits: Promise<void>[] = [];

  constructor(db: OfflineDb, later: (run: () => void, ms: number) => void) {
    this.#db = db;
    this.#later = later;
  }

  add(opId: string): void {
    this.#opIds.push(opId);
    // A full batch goes in the next task, after the request that is about to start.
    if (this.#opIds.length >= DELETE_BATCH) this.#later(() => this.#flush(), 0);
    else if (!this.#scheduled) {
      this.#scheduled = true;
      this.#later(() => {
        this.#scheduled = false;
        this.#flush();
      }, DELETE_DELAY_MS);
    }
  }

  #flush(): void {
    const opIds = this.#opIds.splice(0);
    if (opIds.length === 0) return;
    const tx = this.#db.transaction('outbox', 'readwrite');
    // The bare store: one promise for the transaction, not one per request.
    const store = unwrap(tx.store);
    for (const opId of opIds) store.delete(opId);
    this.#commits.push(tx.done);
  }

  /** Resolves once every delivered row is gone from the database. */
  async settled(): Promise<void> {
    this.#flush();
    await Promise.all(this.#commits.splice(0));
  }
}

function defaultLocks(): LockManagerLike | null {
  const locks = (globalThis.navigator as { locks?: LockManagerLike } | undefined)?.locks;
  return locks ?? null;
}

/**
 * The durable queue of the user's writes. Rows are stored before anything is sent, replayed in
 * order per scope by one drainer across all windows, and deleted only once the server took
 * them; a row left `inflight` by a page that died mid-request simply runs again.
 */
export class Outbox {
  readonly #db: Promise<OfflineDb>;
  readonly #now: () => number;
  readonly #locks: LockManagerLike | null;
  readonly #isOnline: () => boolean;
  readonly #setTimer: (run: () => void, ms: number) => unknown;
  readonly #clearTimer: (timer: unknown) => void;
  readonly #later: (run: () => void, ms: number) => void;
  readonly #handlers = new Map<string, OperationHandler>();
  #listener: ((event: OutboxEvent) => void) | null = null;
  #seq: number | null = null;
  #running: Promise<void> | null = null;
  #again = false;
  #timer: { handle: unknown; at: number } | null = null;
  #lockRetry: unknown = null;

  constructor(deps: OutboxDeps) {
    this.#db = deps.db;
    this.#now = deps.now ?? Date.now;
    this.#locks = deps.locks === undefined ? defaultLocks() : deps.locks;
    this.#isOnline = deps.isOnline ?? (() => navigator.onLine);
    this.#setTimer = deps.setTimer ?? ((run, ms) => setTimeout(run, ms));
    this.#clearTimer = deps.clearTimer ?? ((timer) => clearTimeout(timer as ReturnType<typeof setTimeout>));
    this.#later = deps.later ?? ((run, ms) => void setTimeout(run, ms));
  }

  register(type: string, handler: OperationHandler): void {
    if (this.#handlers.has(type)) throw new Error(`Outbox handler for "${type}" is already registered`);
    this.#handlers.set(type, handler);
  }

  setListener(listener: ((event: OutboxEvent) => void) | null): void {
    this.#listener = listener;
  }

  /** Stores the operation, then asks for a drain when the network is up. */
  async enqueue(operation: NewOperation): Promise<OutboxRow> {
    const db = await this.#db;
    if (this.#seq === null) {
      const last = await db.transaction('outbox').store.getAll();
      this.#seq = last.reduce((max, row) => Math.max(max, row.seq), 0);
    }
    this.#seq += 1;
    const row: OutboxRow = {
      opId: newClientId(),
      ...operation,
      seq: this.#seq,
      status: 'pending',
      attempts: 0,
      nextAttemptAt: 0,
    };
    await db.put('outbox', row);
    if (this.#isOnline()) void this.drain(operation.userId);
    return row;
  }

  async rowsOf(userId: string): Promise<OutboxRow[]> {
    const db = await this.#db;
    return db.getAllFromIndex('outbox', '[userId+scope+seq]', userRange(userId));
  }

  /** Sets a failed row going again from a clean slate. */
  async retry(opId: string): Promise<void> {
    const db = await this.#db;
    const row = await db.get('outbox', opId);
    if (!row) return;
    await db.put('outbox', { ...row, status: 'pending', attempts: 0, nextAttemptAt: 0 });
    void this.drain(row.userId);
  }

  async discard(opId: string): Promise<void> {
    await (await this.#db).delete('outbox', opId);
  }

  /**
   * Replays the user's rows. Only the window holding the named lock drains; a request made while
   * this window drains becomes one more pass, and one made while another window holds the lock
   * is tried again a second later.
   */
  drain(userId: string): Promise<void> {
    if (this.#running) {
      this.#again = true;
      return this.#running;
    }
    const passes = async () => {
      do {
        this.#again = false;
        await this.#pass(userId);
      } while (this.#again);
      await this.#armForNextPending(userId);
    };
    let busy = false;
    const run = this.#locks
      ? this.#locks.request(OUTBOX_LOCK, { ifAvailable: true }, async (lock) => {
          if (!lock) {
            busy = true;
            return;
          }
          await passes();
        })
      : passes();
    this.#running = run.finally(() => {
      this.#running = null;
      if (busy) {
        if (this.#lockRetry !== null) this.#clearTimer(this.#lockRetry);
        this.#lockRetry = this.#setTimer(() => {
          this.#lockRetry = null;
          void this.drain(userId);
        }, LOCK_RETRY_MS);
      }
    });
    return this.#running;
  }

  /**
   * Drains until none of the user's rows can run now: the queue is empty or holds only rows that
   * failed for good or wait for their back-off. While another window drains, it looks again
   * shortly; it stops looking after `limitMs`.
   */
  async settle(userId: string, limitMs = SETTLE_LIMIT_MS): Promise<void> {
    const until = this.#now() + limitMs;
    for (;;) {
      await this.drain(userId);
      const now = this.#now();
      const runnable = (await this.rowsOf(userId)).some((row) => row.status !== 'failed' && row.nextAttemptAt <= now);
      if (!runnable || now >= until) return;
      await new Promise<void>((resolve) => this.#setTimer(resolve, SETTLE_POLL_MS));
    }
  }

  /** Stops the timers of this window (its page is going away). */
  dispose(): void {
    if (this.#timer) this.#clearTimer(this.#timer.handle);
    if (this.#lockRetry !== null) this.#clearTimer(this.#lockRetry);
    this.#timer = null;
    this.#lockRetry = null;
  }

  /**
   * One pass over the user's rows. Scopes are independent: up to `PARALLEL_SCOPES` of them are
   * walked at once, each strictly in order, one write at a time.
   */
  async #pass(userId: string): Promise<void> {
    const rows = await this.rowsOf(userId);
    const scopes = new Map<string, OutboxRow[]>();
    for (const row of rows) groupInto(scopes, row.scope, row);
    const waiting = [...scopes.values()];
    const delivered = new DeliveredRows(await this.#db, this.#later);
    const walker = async () => {
      for (let scopeRows = waiting.shift(); scopeRows; scopeRows = waiting.shift()) await this.#walkScope(scopeRows, delivered);
    };
    // Every walker ends before the pass does, even when one of them fails, so no two passes
    // ever send at the same time.
    const walked = await Promise.allSettled(Array.from({ length: Math.min(PARALLEL_SCOPES, waiting.length) }, walker));
    // The next pass reads the rows again: none it reads may be one already delivered.
    await delivered.settled();
    const failure = walked.find((result): result is PromiseRejectedResult => result.status === 'rejected');
    if (failure) throw failure.reason;
  }

  async #walkScope(rows: OutboxRow[], delivered: DeliveredRows): Promise<void> {
    const db = await this.#db;
    const byEntity = new Map<string, OutboxRow[]>();
    for (const row of rows) groupInto(byEntity, row.entityId, row);
    const kept: OutboxRow[] = [];
    for (const entityRows of byEntity.values()) {
      const handler = this.#handlers.get(entityRows[0]!.type);
      const folded = (handler?.coalesce ?? coalesceEntityRows)(entityRows);
      for (const row of folded.dropped) await db.delete('outbox', row.opId);
      for (const row of folded.kept) {
        const original = entityRows.find((candidate) => candidate.opId === row.opId);
        // A create that took over an edit's content is stored so a crash keeps the merged form.
        if (original && original.payload !== row.payload) await db.put('outbox', row);
        kept.push(row);
      }
    }
    kept.sort((a, b) => a.seq - b.seq);

    // The rows about to run are marked in flight together before the first request, so no send
    // goes out while its row still reads as never attempted (edits and deletes fold only into
    // those). Delivered rows are deleted by `delivered`, off the path between two requests.
    const now = this.#now();
    const due = kept.filter((row) => row.nextAttemptAt <= now && this.#handlers.has(row.type));
    if (due.length > 0) {
      const tx = db.transaction('outbox', 'readwrite');
      for (const row of due) void tx.store.put({ ...row, status: 'inflight' });
      await tx.done;
    }
    for (const row of kept) {
      if (row.nextAttemptAt > now) continue;
      const handler = this.#handlers.get(row.type);
      if (!handler) {
        await db.delete('outbox', row.opId);
        continue;
      }
      const inflight: OutboxRow = { ...row, status: 'inflight' };
      try {
        await handler.execute(inflight);
      } catch (error) {
        const attempts = row.attempts + 1;
        const lastError = errorText(error);
        if (!isTransientFailure(error) || attempts >= MAX_ATTEMPTS) {
          const failed: OutboxRow = { ...row, status: 'failed', attempts, lastError };
          await db.put('outbox', failed);
          this.#listener?.({ type: 'op-failed', row: failed, attempts, error });
          continue;
        }
        const backoff = Math.min(MAX_BACKOFF_MS, 1000 * 2 ** row.attempts);
        const tx = db.transaction('outbox', 'readwrite');
        void tx.store.put({ ...row, status: 'pending', attempts, lastError, nextAttemptAt: this.#now() + backoff });
        // The rows behind it were not tried: they read as before again (unless discarded meanwhile).
        await Promise.all(
          due.slice(due.indexOf(row) + 1).map(async (behind) => {
            if ((await tx.store.get(behind.opId))?.status === 'inflight') await tx.store.put(behind);
          }),
        );
        await tx.done;
        return;
      }
      delivered.add(row.opId);
      this.#listener?.({ type: 'op-synced', row: inflight });
    }
  }

  async #armForNextPending(userId: string): Promise<void> {
    const now = this.#now();
    const waiting = (await this.rowsOf(userId)).filter((row) => row.status === 'pending' && row.nextAttemptAt > now);
    if (waiting.length === 0) return;
    this.#arm(Math.min(...waiting.map((row) => row.nextAttemptAt)), userId);
  }

  #arm(at: number, userId: string): void {
    if (this.#timer && this.#timer.at <= at) return;
    if (this.#timer) this.#clearTimer(this.#timer.handle);
    const handle = this.#setTimer(() => {
      this.#timer = null;
      void this.drain(userId);
    }, Math.max(0, at - this.#now()));
    this.#timer = { handle, at };
  }
}
