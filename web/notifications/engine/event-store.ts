import { openDB, unwrap, type IDBPDatabase } from 'idb';
import type { NotificationEvent } from '../stream/stream-frames';

export const DEFAULT_EVENT_STORE_NAME = 'braxo-notification-state';
export const SERVICE_EVENT_STORE_NAME = 'braxo-desktop-notification-state';
const VERSION = 4;
/** Until version 3: one record per event. */
const LEGACY_STORE = 'events';
/** Events in records of up to `BATCH_SIZE`, written together as they arrived together. */
const BATCHES = 'batches';
/** Per person, session and organization: the next batch number and a version every write moves. */
const META = 'meta';
const BATCH_SIZE = 250;

export type DisplayState = 'pending' | 'displayed' | 'active-ring';

export interface EventRecord {
  eventId: string;
  occurredAt: string;
  displayState: DisplayState;
  displayedAt?: string;
  event: NotificationEvent;
}

/** A database record: some of one organization's events, stored in the same write. */
interface BatchRecord {
  personId: string;
  sessionId: string;
  organizationId: string;
  batchId: number;
  events: EventRecord[];
}

interface MetaRecord {
  personId: string;
  sessionId: string;
  organizationId: string;
  version: number;
  nextBatch: number;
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

function byStoreOrder(a: StoredEvent & { occurredAt: string }, b: StoredEvent & { occurredAt: string }): number {
  return (
    a.occurredAt.localeCompare(b.occurredAt) ||
    a.organizationId.localeCompare(b.organizationId) ||
    a.event.eventId.localeCompare(b.event.eventId)
  );
}

/** The answer of one database request, awaited inside its transaction (which stays active meanwhile). */
function answer<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

/** Moves the one-record-per-event layout into batches, so what was already seen stays known. */
function migrateLegacyEvents(transaction: IDBTransaction): void {
  const legacy = transaction.objectStore(LEGACY_STORE);
  const reading = legacy.getAll();
  reading.onsuccess = () => {
    const groups = new Map<string, BatchRecord[]>();
    for (const old of reading.result as (EventRecord & { personId: string; sessionId: string; organizationId: string })[]) {
      const owner = JSON.stringify([old.personId, old.sessionId, old.organizationId]);
      const batches = groups.get(owner) ?? [];
      groups.set(owner, batches);
      let last = batches[batches.length - 1];
      if (!last || last.events.length >= BATCH_SIZE) {
        last = { personId: old.personId, sessionId: old.sessionId, organizationId: old.organizationId, batchId: batches.length, events: [] };
        batches.push(last);
      }
      const { eventId, occurredAt, displayState, displayedAt, event } = old;
      last.events.push({ eventId, occurredAt, displayState, event, ...(displayedAt ? { displayedAt } : {}) });
    }
    const batchStore = transaction.objectStore(BATCHES);
    const metaStore = transaction.objectStore(META);
    for (const batches of groups.values()) {
      for (const batch of batches) batchStore.put(batch);
      const { personId, sessionId, organizationId } = batches[0]!;
      metaStore.put({ personId, sessionId, organizationId, version: 1, nextBatch: batches.length } satisfies MetaRecord);
    }
    transaction.db.deleteObjectStore(LEGACY_STORE);
  };
}

/**
 * The per-device record of every notification event, one per person, session, organization
 * and event, so a replayed event is recognised and shown at most once.
 *
 * Writes wait in a queue and go to the database together: every write that arrives while a
 * transaction runs joins the next one, and each caller hears back only once its transaction
 * has committed. Events stored together share a few records, so a burst of events costs a few
 * database requests, not one or two per event. Which events an organization holds is kept in
 * memory and read again whenever another store (another window) wrote the organization since.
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
        upgrade(db, oldVersion, _newVersion, transaction) {
          db.createObjectStore(BATCHES, { keyPath: ['personId', 'sessionId', 'organizationId', 'batchId'] });
          db.createObjectStore(META, { keyPath: ['personId', 'sessionId', 'organizationId'] });
          if (!db.objectStoreNames.contains(LEGACY_STORE)) return;
          if (oldVersion === 3) migrateLegacyEvents(unwrap(transaction));
          else db.deleteObjectStore(LEGACY_STORE);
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

  const ownerRange = (organizationId?: string) =>
    organizationId === undefined
      ? IDBKeyRange.bound([personId, sessionId], [personId, sessionId, []])
      : IDBKeyRange.bound([personId, sessionId, organizationId], [personId, sessionId, organizationId, []]);

  /** Per organization: the batch holding each stored event, and the version of the database it reflects. */
  const known = new Map<string, { version: number; events: Map<string, number> }>();

  type Write =
    | { kind: 'accept'; organizationId: string; event: NotificationEvent; done: (outcome: 'accepted' | 'duplicate') => void }
    | { kind: 'update'; organizationId: string; eventId: string; change: (record: EventRecord) => EventRecord | null; done: () => void }
    | { kind: 'trim'; organizationId: string; done: () => void }
    | { kind: 'prune'; before: string; done: () => void };
  interface Queued {
    write: Write;
    reject: (error: unknown) => void;
  }
  let queued: Queued[] = [];
  let writing: Promise<void> | null = null;
  const acceptedSinceTrim = new Map<string, number>();

  /** Drops an organization's shown events beyond the limits; events not yet shown stay whatever their age. */
  const trimEvents = (batches: BatchRecord[], changed: Set<BatchRecord>): EventRecord[] => {
    const shown = batches.flatMap((batch) =>
      batch.events.filter((record) => record.displayState === 'displayed').map((record) => ({ batch, record })),
    );
    shown.sort((a, b) => a.record.occurredAt.localeCompare(b.record.occurredAt) || a.record.eventId.localeCompare(b.record.eventId));
    const oldest = new Date(now() - retention.maxAgeMs).toISOString();
    let excess = shown.length - retention.maxEvents;
    const dropped = new Set<EventRecord>();
    for (const { batch, record } of shown) {
      if (excess <= 0 && record.occurredAt >= oldest) break;
      dropped.add(record);
      changed.add(batch);
      excess -= 1;
    }
    for (const batch of changed) batch.events = batch.events.filter((record) => !dropped.has(record));
    return [...dropped];
  };

  /**
   * One transaction for the whole batch: the organizations' versions are read, what another
   * store wrote meanwhile is read in, then every write is applied in order to the records it
   * touches and those records are written back.
   */
  const writeBatch = async (batch: Queued[]): Promise<void> => {
    const db = await open();
    const learned = new Map<string, { version: number; events: Map<string, number> }>();
    try {
      const tx = unwrap(db).transaction([BATCHES, META], 'readwrite');
      const committed = new Promise<void>((resolve, reject) => {
        tx.oncomplete = () => resolve();
        tx.onabort = () => reject(tx.error ?? new DOMException('The transaction was aborted', 'AbortError'));
      });
      // Awaiting only this transaction's requests keeps it active; a failure aborts it.
      const work = (async () => {
        const batchStore = tx.objectStore(BATCHES);
        const metaStore = tx.objectStore(META);
        const pruning = batch.some(({ write }) => write.kind === 'prune');
        const organizations = new Set<string>();
        for (const { write } of batch) if (write.kind !== 'prune') organizations.add(write.organizationId);
        const everyBatch = pruning ? ((await answer(batchStore.getAll(ownerRange()))) as BatchRecord[]) : null;
        if (everyBatch) for (const record of everyBatch) organizations.add(record.organizationId);

        // Each organization's state as this transaction sees it: meta, the events' batches, and
        // the batch records read so far (all of them where a trim or prune needs them).
        const state = new Map<string, { meta: MetaRecord; events: Map<string, number>; records: Map<number, BatchRecord> }>();
        await Promise.all(
          [...organizations].map(async (organizationId) => {
            const stored = (await answer(metaStore.get([personId, sessionId, organizationId]))) as MetaRecord | undefined;
            const meta = stored ?? { personId, sessionId, organizationId, version: 0, nextBatch: 0 };
            const records = new Map<number, BatchRecord>();
            const whole = pruning || batch.some(({ write }) => write.kind === 'trim' && write.organizationId === organizationId);
            const ours = known.get(organizationId);
            let events: Map<string, number>;
            if (ours && ours.version === meta.version && !whole) {
              events = new Map(ours.events);
            } else {
              const all = everyBatch
                ? everyBatch.filter((record) => record.organizationId === organizationId)
                : ((await answer(batchStore.getAll(ownerRange(organizationId)))) as BatchRecord[]);
              events = new Map();
              for (const record of all) {
                records.set(record.batchId, record);
                for (const stored of record.events) events.set(stored.eventId, record.batchId);
              }
            }
            state.set(organizationId, { meta, events, records });
          }),
        );

        // The batch records the updates touch, read once each.
        const wanted = new Map<string, [ReturnType<typeof state.get> & object, number]>();
        for (const { write } of batch) {
          if (write.kind !== 'update') continue;
          const organization = state.get(write.organizationId)!;
          const batchId = organization.events.get(write.eventId);
          if (batchId !== undefined && !organization.records.has(batchId)) wanted.set(JSON.stringify([write.organizationId, batchId]), [organization, batchId]);
        }
        await Promise.all(
          [...wanted.values()].map(async ([organization, batchId]) => {
            const record = (await answer(batchStore.get([personId, sessionId, organization.meta.organizationId, batchId]))) as BatchRecord | undefined;
            if (record) organization.records.set(batchId, record);
          }),
        );

        // Where each event sits in its record, looked up once per record (and again when the record changed).
        const positions = new Map<BatchRecord, Map<string, number>>();
        const positionIn = (record: BatchRecord, eventId: string): number => {
          const found = positions.get(record)?.get(eventId);
          if (found !== undefined && record.events[found]?.eventId === eventId) return found;
          const fresh = new Map(record.events.map((stored, index) => [stored.eventId, index]));
          positions.set(record, fresh);
          return fresh.get(eventId) ?? -1;
        };
        const outcomes: (() => void)[] = [];
        const changed = new Set<BatchRecord>();
        const fresh = new Map<string, BatchRecord>();
        // Of an organization's trims in one transaction, the last does the work of them all.
        const lastTrim = new Map<string, Write>();
        for (const { write } of batch) if (write.kind === 'trim') lastTrim.set(write.organizationId, write);
        for (const { write } of batch) {
          if (write.kind === 'accept') {
            const organization = state.get(write.organizationId)!;
            const { event } = write;
            if (organization.events.has(event.eventId)) {
              outcomes.push(() => write.done('duplicate'));
              continue;
            }
            let target = fresh.get(write.organizationId);
            if (!target || target.events.length >= BATCH_SIZE) {
              target = { personId, sessionId, organizationId: write.organizationId, batchId: organization.meta.nextBatch, events: [] };
              organization.meta.nextBatch += 1;
              organization.records.set(target.batchId, target);
              fresh.set(write.organizationId, target);
            }
            target.events.push({ eventId: event.eventId, occurredAt: event.occurredAt, displayState: 'pending', event });
            organization.events.set(event.eventId, target.batchId);
            changed.add(target);
            outcomes.push(() => write.done('accepted'));
          } else if (write.kind === 'update') {
            const organization = state.get(write.organizationId)!;
            const batchId = organization.events.get(write.eventId);
            const record = batchId === undefined ? undefined : organization.records.get(batchId);
            const index = record ? positionIn(record, write.eventId) : -1;
            const next = index >= 0 ? write.change(record!.events[index]!) : null;
            if (next) {
              record!.events[index] = next;
              changed.add(record!);
            }
            outcomes.push(write.done);
          } else if (write.kind === 'trim') {
            if (lastTrim.get(write.organizationId) !== write) {
              outcomes.push(write.done);
              continue;
            }
            const organization = state.get(write.organizationId)!;
            // Trimmed events are forgotten: if one comes again, it is new.
            for (const dropped of trimEvents([...organization.records.values()], changed)) organization.events.delete(dropped.eventId);
            outcomes.push(write.done);
          } else {
            for (const record of everyBatch!) {
              const old = (stored: EventRecord) => stored.displayState === 'displayed' && stored.displayedAt! < write.before;
              if (!record.events.some(old)) continue;
              const events = state.get(record.organizationId)!.events;
              for (const stored of record.events) if (old(stored)) events.delete(stored.eventId);
              record.events = record.events.filter((stored) => !old(stored));
              changed.add(record);
            }
            outcomes.push(write.done);
          }
        }

        const touched = new Set<string>();
        for (const record of changed) {
          const key = [personId, sessionId, record.organizationId, record.batchId];
          if (record.events.length > 0) batchStore.put(record);
          else batchStore.delete(key);
          touched.add(record.organizationId);
        }
        for (const [organizationId, organization] of state) {
          if (touched.has(organizationId) || fresh.has(organizationId)) {
            organization.meta.version += 1;
            metaStore.put(organization.meta);
          }
          learned.set(organizationId, { version: organization.meta.version, events: organization.events });
        }
        return outcomes;
      })();
      work.catch(() => {
        try {
          tx.abort();
        } catch {
          // Already finished.
        }
      });
      const [outcomes] = await Promise.all([work, committed]);
      for (const [organizationId, organization] of learned) known.set(organizationId, organization);
      for (const outcome of outcomes) outcome();
    } catch (error) {
      for (const { reject } of batch) reject(error);
    }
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

  const trim = (organizationId: string): Promise<void> =>
    enqueue<void>((done) => ({ kind: 'trim', organizationId, done: () => done() })).catch((error: unknown) => fail('write-failed', error));

  const update = (organizationId: string, eventId: string, change: (record: EventRecord) => EventRecord | null) =>
    enqueue<void>((done) => ({ kind: 'update', organizationId, eventId, change, done: () => done() })).catch((error: unknown) =>
      fail('write-failed', error),
    );

  const inState = async (state: DisplayState, organizationId?: string): Promise<StoredEvent[]> => {
    const db = await open();
    try {
      const records = (await db.getAll(BATCHES, ownerRange(organizationId))) as BatchRecord[];
      return records
        .flatMap((record) =>
          record.events
            .filter((stored) => stored.displayState === state)
            .map((stored) => ({ organizationId: record.organizationId, occurredAt: stored.occurredAt, event: stored.event })),
        )
        .sort(byStoreOrder)
        .map(({ organizationId: id, event }) => ({ organizationId: id, event }));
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
    prune: (before) =>
      enqueue<void>((done) => ({ kind: 'prune', before, done: () => done() })).catch((error: unknown) => fail('write-failed', error)),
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
