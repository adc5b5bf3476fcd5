import { openDB, type DBSchema, type IDBPDatabase } from 'idb';

export type OutboxStatus = 'pending' | 'inflight' | 'failed';

/** One queued write; see `Outbox` for how rows move between states. */
export interface OutboxRow {
  opId: string;
  type: string;
  entityId: string;
  scope: string;
  userId: string;
  payload: Record<string, unknown>;
  seq: number;
  status: OutboxStatus;
  attempts: number;
  nextAttemptAt: number;
  lastError?: string;
}

export interface PersistedQueryRow {
  key: string;
  userId: string;
  state: { data: unknown; dataUpdatedAt: number };
  dateUpdated: number;
  buster: string;
}

export interface OfflineSchema extends DBSchema {
  outbox: {
    key: string;
    value: OutboxRow;
    indexes: {
      userId: string;
      scope: string;
      status: OutboxStatus;
      '[userId+scope+seq]': [string, string, number];
      '[userId+type+entityId]': [string, string, string];
    };
  };
  rqCache: {
    key: string;
    value: PersistedQueryRow;
    indexes: { userId: string; dateUpdated: number };
  };
}

export const OFFLINE_DB_NAME = 'braxo-offline';
export type OfflineDb = IDBPDatabase<OfflineSchema>;

/** The window's local database of queued writes and persisted query results. */
export function openOfflineDb(name = OFFLINE_DB_NAME): Promise<OfflineDb> {
  return openDB<OfflineSchema>(name, 1, {
    upgrade(db) {
      const outbox = db.createObjectStore('outbox', { keyPath: 'opId' });
      outbox.createIndex('userId', 'userId');
      outbox.createIndex('scope', 'scope');
      outbox.createIndex('status', 'status');
      outbox.createIndex('[userId+scope+seq]', ['userId', 'scope', 'seq']);
      outbox.createIndex('[userId+type+entityId]', ['userId', 'type', 'entityId']);
      const cache = db.createObjectStore('rqCache', { keyPath: 'key' });
      cache.createIndex('userId', 'userId');
      cache.createIndex('dateUpdated', 'dateUpdated');
    },
  });
}

/** Every key of a compound index that starts with `userId`. */
export function userRange(userId: string): IDBKeyRange {
  return IDBKeyRange.bound([userId], [userId, []]);
}
