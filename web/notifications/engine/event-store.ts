import { openDB, unwrap, type IDBPDatabase } from 'idb';
import type { NotificationEvent } from '../stream/stream-frames';

export const DEFAULT_EVENT_STORE_NAME = 'braxo-notification-state';
export const SERVICE_EVENT_STORE_NAME = 'braxo-desktop-notification-state';
const VERSION = 3;
const STORE = 'events';

export type DisplayState = 'pending' | 'displayed' | 'active-ring';

export interface EventRecord {
  personId: string;
  sessionId: string;
  organizationId: string;
  eventId: string;
  occurredAt: string;
  displayState: DisplayState;
  displayedAt?: string;
  event: NotificationEvent;
}

export interface StoredEvent {
  organizationId: string;
  event: NotificationEvent;
}

export class NotificationStorageFailure extends Error {
  constructor(
    readonly code: 'unavailable' | 'write-failed',
    readonly cause: unknown,
  ) {
    super(`Notification storage ${code}`);
    this.name = 'NotificationStorageFailure';
  }
}

export interface EventStore {
  accept(organizationId: string, event: NotificationEvent): Promise<'accepted' | 'duplicate'>;
  markDisplayed(organizationId: string, eventId: string, at: string): Promise<void>;
  markRingActive(organizationId: string, eventId: string): Promise<void>;
  pending(organizationId?: string): Promise<StoredEvent[]>;
  activeRings(organizationId?: string): Promise<StoredEvent[]>;
  prune(before: string): Promise<void>;
  /** Applies the retention limits to one organization's shown events. */
  trim(organizationId: string): Promise<void>;
  close(): void;
}

/** How much shown history the store keeps per organization: the smaller of the two limits wins. */
export interface EventRetention {
  maxEvents: number;
  maxAgeMs: number;
}

export const DEFAULT_RETENTION: EventRetention = { maxEvents: 5000, maxAgeMs: 30 * 24 * 60 * 60 * 1000 };
/** An organization's history is trimmed at its first accepted event and after every this many more. */
const TRIM_EVERY = 250;


function byStoreOrder(a: EventRecord, b: EventRecord): number {
  return (
    a.occurredAt.localeCompare(b.occurredAt) ||
    a.organizationId.localeCompare(b.organizationId) ||
    a.eventId.localeCompare(b.eventId)
  );
}

/**
 * The per-device record of every notification event, one per person, session, organization
 * and event, so a replayed event is recognised and shown at most once.
 */
export function createEventStore(
  identity: { personId: string; sessionId: string },
  options: {
    name?: string;
    onFailure?: (failure: NotificationStorageFailure) => void;
    retention?: Partial<EventRetention>;
    now?: () => number;
  } = {},
): EventStore {
  const name = options.name ?? DEFAULT_EVENT_STORE_NAME;
  const retention: EventRetention = { ...DEFAULT_RETENTION, ...options.retention };
  const now = options.now ?? (() => Date.now());
  let database: Promise<IDBPDatabase> | null = null;
  let reported = false;
  const { personId, sessionId } = identity;

  const fail = (code: 'unavailable' | 'write-failed', cause: unknown): never => {
    const failure = cause instanceof NotificationStorageFailure ? cause : new NotificationStorageFailure(code, cause);
    if (!reported) {
      reported = true;
      options.onFailure?.(failure);
    }
    throw failure;
  };

  const open = async (): Promise<IDBPDatabase> => {
    if (!database) {
      database = openDB(name, VERSION, {
        upgrade(db, oldVersion) {
          if (oldVersion < 3 && db.objectStoreNames.contains(STORE)) db.deleteObjectStore(STORE);
          const store = db.createObjectStore(STORE, { keyPath: ['personId', 'sessionId', 'organizationId', 'eventId'] });
          store.createIndex('by-session-pending-order', ['personId', 'sessionId', 'displayState', 'occurredAt', 'organizationId', 'eventId']);
          store.createIndex('by-session-organization-pending-order', ['personId', 'sessionId', 'organizationId', 'displayState', 'occurredAt', 'eventId']);
          store.createIndex('by-session-displayed-at', ['personId', 'sessionId', 'displayState', 'displayedAt', 'organizationId', 'eventId']);
        },
      });
      database.catch(() => {
        database = null;
      });
    }
    try {
      return await database;
    } catch (error) {
      return fail('unavailable', error);
    }
  };

  const key = (organizationId: string, eventId: string) => [personId, sessionId, organizationId, eventId];

  // Writes wait in a queue and go to the database together: every write that arrives while a
  // transaction runs joins the next one, and each caller hears back only once its transaction
  // has committed. A burst of events thus costs a few transactions, not one per event.
  type Write =
    | { kind: 'accept'; organizationId: string; event: NotificationEvent; done: (outcome: 'accepted' | 'duplicate') => void }
    | { kind: 'update'; organizationId: string; eventId: string; change: (record: EventRecord) => EventRecord | null; done: () => void }
    | { kind: 'trim'; organizationId: string; done: () => void };
  interface Queued {
    write: Write;
    reject: (error: unknown) => void;
  }
  let queued: Queued[] = [];
  let writing: Promise<void> | null = null;
  const acceptedSinceTrim = new Map<string, number>();

  // Records this store wrote and that are not shown yet, so marking one shown needs no read.
  const unshown = new Map<string, EventRecord>();
  const UNSHOWN_MEMORY = 10_000;
  const remember = (id: string, record: EventRecord) => {
    if (record.displayState === 'displayed') {
      unshown.delete(id);
      return;
    }
    if (unshown.size >= UNSHOWN_MEMORY) unshown.clear();
    unshown.set(id, record);
  };

  /**
   * One transaction for the whole batch, on the database's own requests: each is issued without
   * waiting for the one before (the database answers them in order), and an event already
   * stored is told by the refused insert rather than by a read first.
   */
  const writeBatch = async (batch: Queued[]): Promise<void> => {
    const db = await open();
    const outcomes: (() => void)[] = [];
    try {
      const tx = unwrap(db).transaction(STORE, 'readwrite');
      const store = tx.objectStore(STORE);
      const committed = new Promise<void>((resolve, reject) => {
        tx.oncomplete = () => resolve();
        tx.onabort = () => reject(tx.error ?? new DOMException('The transaction was aborted', 'AbortError'));
      });
      const trims: Promise<void>[] = [];
      const written = new Map<string, EventRecord>();
      for (const { write } of batch) {
        if (write.kind === 'accept') {
          const { organizationId, event } = write;
          const id = JSON.stringify([organizationId, event.eventId]);
          if (written.has(id)) {
            outcomes.push(() => write.done('duplicate'));
            continue;
          }
          const record: EventRecord = {
            personId,
            sessionId,
            organizationId,
            eventId: event.eventId,
            occurredAt: event.occurredAt,
            displayState: 'pending',
            event,
          };
          written.set(id, record);
          let outcome: 'accepted' | 'duplicate' = 'accepted';
          const request = store.add(record);
          request.onerror = (failure) => {
            if (request.error?.name !== 'ConstraintError') return;
            // Already stored: a replay. The refusal must not end the transaction.
            failure.preventDefault();
            failure.stopPropagation();
            outcome = 'duplicate';
            written.delete(id);
          };
          outcomes.push(() => {
            if (outcome === 'accepted') remember(id, record);
            write.done(outcome);
          });
        } else if (write.kind === 'update') {
          const id = JSON.stringify([write.organizationId, write.eventId]);
          const apply = (record: EventRecord | undefined) => {
            const next = record ? write.change(record) : null;
            if (!next) return;
            written.set(id, next);
            store.put(next);
            outcomes.push(() => remember(id, next));
          };
          const known = written.get(id) ?? unshown.get(id);
          if (known) apply(known);
          else {
            const request = store.get(key(write.organizationId, write.eventId));
            request.onsuccess = () => apply(written.get(id) ?? (request.result as EventRecord | undefined));
          }
          outcomes.push(write.done);
        } else {
          trims.push(trimOrganization(store.index('by-session-organization-pending-order'), write.organizationId));
          outcomes.push(write.done);
        }
      }
      await Promise.all([committed, ...trims]);
    } catch (error) {
      for (const { reject } of batch) reject(error);
      return;
    }
    for (const outcome of outcomes) outcome();
  };

  const writeQueued = async (): Promise<void> => {
    try {
      while (queued.length > 0) {
        // Opening the database takes a while the first time; writes made meanwhile join in.
        await open().catch(() => undefined);
        const batch = queued;
        queued = [];
        await writeBatch(batch);
      }
    } finally {
      writing = null;
    }
  };

  const enqueue = <T>(make: (done: (value: T) => void) => Write): Promise<T> =>
    new Promise<T>((resolve, reject) => {
      queued.push({ write: make(resolve), reject });
      writing ??= writeQueued();
    });

  /**
   * Keeps an organization's shown events bounded: none older than the age limit, and no more
   * than the newest `maxEvents`. Events not yet shown are kept whatever their age.
   */
  const trimOrganization = (index: IDBIndex, organizationId: string): Promise<void> =>
    new Promise((resolve, reject) => {
      const range = IDBKeyRange.bound([personId, sessionId, organizationId, 'displayed'], [personId, sessionId, organizationId, 'displayed', []]);
      const counting = index.count(range);
      counting.onerror = () => reject(counting.error);
      counting.onsuccess = () => {
        let excess = counting.result - retention.maxEvents;
        const oldest = new Date(now() - retention.maxAgeMs).toISOString();
        // Oldest first: the index orders an organization's shown events by when they happened.
        const walking = index.openCursor(range);
        walking.onerror = () => reject(walking.error);
        walking.onsuccess = () => {
          const cursor = walking.result;
          if (!cursor || (excess <= 0 && (cursor.value as EventRecord).occurredAt >= oldest)) return resolve();
          cursor.delete();
          excess -= 1;
          cursor.continue();
        };
      };
    });

  const trim = (organizationId: string): Promise<void> =>
    enqueue<void>((done) => ({ kind: 'trim', organizationId, done: () => done() })).catch((error: unknown) => fail('write-failed', error));

  const update = (organizationId: string, eventId: string, change: (record: EventRecord) => EventRecord | null) =>
    enqueue<void>((done) => ({ kind: 'update', organizationId, eventId, change, done: () => done() })).catch((error: unknown) =>
      fail('write-failed', error),
    );

  const inState = async (state: DisplayState, organizationId?: string): Promise<StoredEvent[]> => {
    const db = await open();
    try {
      const records = (
        organizationId === undefined
          ? await db.getAllFromIndex(
              STORE,
              'by-session-pending-order',
              IDBKeyRange.bound([personId, sessionId, state], [personId, sessionId, state, []]),
            )
          : await db.getAllFromIndex(
              STORE,
              'by-session-organization-pending-order',
              IDBKeyRange.bound([personId, sessionId, organizationId, state], [personId, sessionId, organizationId, state, []]),
            )
      ) as EventRecord[];
      return records.sort(byStoreOrder).map((record) => ({ organizationId: record.organizationId, event: record.event }));
    } catch (error) {
      return fail('write-failed', error);
    }
  };

  return {
    async accept(organizationId, event) {
      let outcome: 'accepted' | 'duplicate';
      try {
        outcome = await enqueue<'accepted' | 'duplicate'>((done) => ({ kind: 'accept', organizationId, event, done }));
      } catch (error) {
        if (error instanceof NotificationStorageFailure) throw error;
        return fail('write-failed', error);
      }
      if (outcome === 'accepted') {
        const count = (acceptedSinceTrim.get(organizationId) ?? 0) + 1;
        acceptedSinceTrim.set(organizationId, count);
        // Trimming runs in the background; a failure of it is told like any other write's.
        if (count === 1 || count % TRIM_EVERY === 0) void trim(organizationId).catch(() => undefined);
      }
      return outcome;
    },
    trim,
    markDisplayed: (organizationId, eventId, at) =>
      update(organizationId, eventId, (record) => ({ ...record, displayState: 'displayed', displayedAt: at })),
    markRingActive: (organizationId, eventId) =>
      update(organizationId, eventId, (record) => {
        if (record.event.kind !== 'chat.call.rang') return null;
        const { displayedAt: _dropped, ...rest } = record;
        return { ...rest, displayState: 'active-ring' };
      }),
    pending: (organizationId) => inState('pending', organizationId),
    activeRings: (organizationId) => inState('active-ring', organizationId),
    async prune(before) {
      const db = await open();
      try {
        const tx = db.transaction(STORE, 'readwrite');
        const range = IDBKeyRange.bound([personId, sessionId, 'displayed'], [personId, sessionId, 'displayed', before]);
        let cursor = await tx.store.index('by-session-displayed-at').openCursor(range);
        while (cursor) {
          if ((cursor.value as EventRecord).displayedAt! < before) await cursor.delete();
          cursor = await cursor.continue();
        }
        await tx.done;
      } catch (error) {
        fail('write-failed', error);
      }
    },
    close() {
      void database?.then((db) => db.close()).catch(() => undefined);
      database = null;
    },
  };
}

/** A store's view limited to one organization. */
export function organizationView(store: EventStore, organizationId: string) {
  const check = (id: string) => {
    if (id !== organizationId) throw new Error('Organization mismatch');
  };
  return {
    accept: (id: string, event: NotificationEvent) => (check(id), store.accept(id, event)),
    markDisplayed: (id: string, eventId: string, at: string) => (check(id), store.markDisplayed(id, eventId, at)),
    markRingActive: (id: string, eventId: string) => (check(id), store.markRingActive(id, eventId)),
    pending: () => store.pending(organizationId),
    activeRings: () => store.activeRings(organizationId),
  };
}
