import type { Query, QueryClient, QueryKey } from '@tanstack/react-query';
import type { OfflineDb, PersistedQueryRow } from './offline-db';

export const CACHE_BUSTER = 'v3';
export const CACHE_MAX_AGE_MS = 7 * 24 * 3600 * 1000;
export const WRITE_DELAY_MS = 1000;
const KEY_PREFIX = 'braxo-rq-';

/** The conversation list, pins and settings survive a restart; message pages and live rooms do not. */
export function isPersistedQuery(queryKey: QueryKey): boolean {
  return queryKey[0] === 'chat' && queryKey[1] !== 'live-rooms' && queryKey[1] !== 'messages';
}

export function persistenceKey(userId: string, queryHash: string): string {
  return `${userId}:${KEY_PREFIX}${queryHash}`;
}

function isUsable(row: PersistedQueryRow, now: number): boolean {
  return row.buster === CACHE_BUSTER && now - row.dateUpdated <= CACHE_MAX_AGE_MS;
}

/** Deletes rows of another format or older than the limit, for every user. */
export async function purgeStaleCache(db: OfflineDb, now: number): Promise<void> {
  const tx = db.transaction('rqCache', 'readwrite');
  for (let cursor = await tx.store.openCursor(); cursor; cursor = await cursor.continue()) {
    if (!isUsable(cursor.value, now)) await cursor.delete();
  }
  await tx.done;
}

export async function deleteUserCache(db: OfflineDb, userId: string): Promise<void> {
  const tx = db.transaction('rqCache', 'readwrite');
  for (let cursor = await tx.store.index('userId').openCursor(userId); cursor; cursor = await cursor.continue()) {
    await cursor.delete();
  }
  await tx.done;
}

/**
 * Keeps the chosen queries of one user in the local database: each is written a second after
 * its last successful update, and shown from there at its first use while it is refetched.
 * Returns the stop function (the user changed or signed out).
 */
export function persistQueries(
  client: QueryClient,
  db: Promise<OfflineDb>,
  userId: string,
  options: { now?: () => number } = {},
): () => void {
  const now = options.now ?? Date.now;
  const writes = new Map<string, ReturnType<typeof setTimeout>>();
  // Restored data is not news: writing it back would make an old row look fresh.
  const restoring = new Set<string>();

  const restore = async (query: Query) => {
    const key = persistenceKey(userId, query.queryHash);
    const store = await db;
    let row: PersistedQueryRow | undefined;
    try {
      row = await store.get('rqCache', key);
    } catch {
      row = undefined;
    }
    if (!row) return;
    if (!isUsable(row, now()) || typeof row.state?.dataUpdatedAt !== 'number') {
      await store.delete('rqCache', key);
      return;
    }
    if (query.state.data !== undefined) return;
    restoring.add(query.queryHash);
    client.setQueryData(query.queryKey, row.state.data, { updatedAt: row.state.dataUpdatedAt });
    restoring.delete(query.queryHash);
    if (query.state.fetchStatus === 'idle') void client.invalidateQueries({ queryKey: query.queryKey, exact: true });
  };

  const scheduleWrite = (query: Query) => {
    clearTimeout(writes.get(query.queryHash));
    writes.set(
      query.queryHash,
      setTimeout(() => {
        writes.delete(query.queryHash);
        const { data, dataUpdatedAt } = query.state;
        if (data === undefined) return;
        const row: PersistedQueryRow = {
          key: persistenceKey(userId, query.queryHash),
          userId,
          state: { data, dataUpdatedAt },
          dateUpdated: now(),
          buster: CACHE_BUSTER,
        };
        void db.then((store) => store.put('rqCache', row)).catch((error: unknown) => console.error('Persist query error:', error));
      }, WRITE_DELAY_MS),
    );
  };

  const stop = client.getQueryCache().subscribe((event) => {
    if (!isPersistedQuery(event.query.queryKey)) return;
    if (event.type === 'added') {
      void restore(event.query).catch((error: unknown) => console.error('Restore query error:', error));
    } else if (restoring.has(event.query.queryHash)) {
      return;
    } else if (event.type === 'updated' && event.query.state.status === 'success' && event.query.state.fetchStatus === 'idle') {
      scheduleWrite(event.query);
    }
  });

  return () => {
    stop();
    for (const timer of writes.values()) clearTimeout(timer);
    writes.clear();
  };
}
