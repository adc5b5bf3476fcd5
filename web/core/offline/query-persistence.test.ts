import { QueryClient, QueryObserver } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { openOfflineDb, type OfflineDb } from './offline-db';
import {
  CACHE_BUSTER,
  CACHE_MAX_AGE_MS,
  deleteUserCache,
  isPersistedQuery,
  persistenceKey,
  persistQueries,
  purgeStaleCache,
} from './query-persistence';

const DAY = 24 * 3600 * 1000;
const NOW = Date.parse('2026-08-10T10:00:00.000Z');
let dbName = 0;
let db: Promise<OfflineDb>;
let client: QueryClient;

beforeEach(() => {
  db = openOfflineDb(`rq-test-${++dbName}`);
  client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
});
afterEach(async () => {
  vi.useRealTimers();
  client.clear();
  (await db).close();
});

const hashOf = (key: unknown[]) => JSON.stringify(key);
const row = (userId: string, key: unknown[], ageMs: number, buster = CACHE_BUSTER) => ({
  key: persistenceKey(userId, hashOf(key)),
  userId,
  state: { data: ['cached'], dataUpdatedAt: NOW - ageMs },
  dateUpdated: NOW - ageMs,
  buster,
});

describe('query persistence', () => {
  it.each([
    { key: ['chat', 'conversations'], persisted: true },
    { key: ['chat', 'pins', 'c1'], persisted: true },
    { key: ['chat', 'settings'], persisted: true },
    { key: ['chat', 'messages', 'c1'], persisted: false },
    { key: ['chat', 'live-rooms', 'c1'], persisted: false },
    { key: ['mail', 'conversations'], persisted: false },
  ])('persists $key: $persisted', ({ key, persisted }) => {
    expect(isPersistedQuery(key)).toBe(persisted);
  });

  it.each([
    { name: 'a day-old conversation list is shown at once and refetched', age: DAY, shown: true },
    { name: 'an 8-day-old conversation list is discarded', age: 8 * DAY, shown: false },
  ])('$name', async ({ age, shown }) => {
    await (await db).put('rqCache', row('u1', ['chat', 'conversations'], age));
    const fetched = vi.fn(async () => ['fresh']);
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    persistQueries(client, db, 'u1', { now: () => NOW });
    const observer = new QueryObserver(client, {
      queryKey: ['chat', 'conversations'],
      queryFn: async () => {
        await gate;
        return fetched();
      },
    });
    const seen: unknown[] = [];
    const stop = observer.subscribe((result) => seen.push(result.data));
    await vi.waitFor(async () => expect(await (await db).get('rqCache', row('u1', ['chat', 'conversations'], age).key)).toEqual(shown ? expect.anything() : undefined));
    if (shown) await vi.waitFor(() => expect(seen).toContainEqual(['cached']));
    release();
    await vi.waitFor(() => expect(client.getQueryData(['chat', 'conversations'])).toEqual(['fresh']));
    if (!shown) expect(seen).not.toContainEqual(['cached']);
    stop();
  });

  it('writes a query a second after its last successful update', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    persistQueries(client, db, 'u1', { now: () => NOW });
    client.setQueryData(['chat', 'settings'], { dndEnabled: false, dndUntil: null });
    vi.advanceTimersByTime(999);
    client.setQueryData(['chat', 'settings'], { dndEnabled: true, dndUntil: null });
    vi.advanceTimersByTime(999);
    expect(await (await db).getAll('rqCache')).toEqual([]);
    vi.advanceTimersByTime(1);
    await vi.waitFor(async () =>
      expect(await (await db).getAll('rqCache')).toEqual([
        {
          key: persistenceKey('u1', hashOf(['chat', 'settings'])),
          userId: 'u1',
          state: { data: { dndEnabled: true, dndUntil: null }, dataUpdatedAt: expect.any(Number) },
          dateUpdated: NOW,
          buster: 'v3',
        },
      ]),
    );
  });

  it('purges rows of another format or past the age limit, and a user\'s rows at sign-out', async () => {
    const store = await db;
    await store.put('rqCache', row('u1', ['chat', 'a'], CACHE_MAX_AGE_MS + 1));
    await store.put('rqCache', row('u1', ['chat', 'b'], DAY, 'v2'));
    await store.put('rqCache', row('u1', ['chat', 'c'], DAY));
    await store.put('rqCache', row('u2', ['chat', 'c'], DAY));
    await purgeStaleCache(store, NOW);
    expect((await store.getAll('rqCache')).map((r) => r.key)).toEqual([
      persistenceKey('u1', hashOf(['chat', 'c'])),
      persistenceKey('u2', hashOf(['chat', 'c'])),
    ]);
    await deleteUserCache(store, 'u1');
    expect((await store.getAll('rqCache')).map((r) => r.userId)).toEqual(['u2']);
  });
});
