import { openDB, type IDBPDatabase } from 'idb';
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
  close(): void;
}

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
  options: { name?: string; onFailure?: (failure: NotificationStorageFailure) => void } = {},
): EventStore {
  const name = options.name ?? DEFAULT_EVENT_STORE_NAME;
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

  const update = async (organizationId: string, eventId: string, change: (record: EventRecord) => EventRecord | null) => {
    const db = await open();
    try {
      const tx = db.transaction(STORE, 'readwrite');
      const record = (await tx.store.get(key(organizationId, eventId))) as EventRecord | undefined;
      const next = record ? change(record) : null;
      if (next) await tx.store.put(next);
      await tx.done;
    } catch (error) {
      fail('write-failed', error);
    }
  };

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
      const db = await open();
      try {
        const tx = db.transaction(STORE, 'readwrite');
        if (await tx.store.getKey(key(organizationId, event.eventId))) {
          await tx.done;
          return 'duplicate';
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
        await tx.store.add(record);
        await tx.done;
        return 'accepted';
      } catch (error) {
        if (error instanceof DOMException && error.name === 'ConstraintError') return 'duplicate';
        return fail('write-failed', error);
      }
    },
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
