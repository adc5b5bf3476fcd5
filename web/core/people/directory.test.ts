import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeApiServer, stopFakeApiServer } from '../api/fake-api-server';
import { createQueryClient } from '../api/query-client';
import { directoryUserSchema, fetchAllPages, groupDirectoryQuery, userDirectoryQuery } from './directory';

let server: ReturnType<typeof fakeApiServer>;
beforeEach(() => {
  server = fakeApiServer();
});
afterEach(stopFakeApiServer);

const people = (count: number, from = 0) => Array.from({ length: count }, (_, n) => ({ id: `u${from + n}`, fullName: `نفر ${from + n}`, avatarUrl: null }));
const pageOf = (items: unknown[], page: number, total: number) => ({ status: 200, body: { items, pageInfo: { page, limit: 100, total } } });

describe('loading a whole directory', () => {
  it.each([
    { case: 'one short page', pages: [pageOf(people(3), 1, 3)], requests: 1, loaded: 3 },
    { case: 'until page × 100 reaches the total', pages: [pageOf(people(100), 1, 150), pageOf(people(50, 100), 2, 150)], requests: 2, loaded: 150 },
    { case: 'a total met exactly by full pages', pages: [pageOf(people(100), 1, 200), pageOf(people(100, 100), 2, 200)], requests: 2, loaded: 200 },
    { case: 'until an empty page when the total overstates', pages: [pageOf(people(100), 1, 900), pageOf([], 2, 900)], requests: 2, loaded: 100 },
    { case: 'fifty pages at most', pages: Array.from({ length: 60 }, (_, n) => pageOf(people(100, n * 100), n + 1, 1_000_000)), requests: 50, loaded: 5000 },
  ])('reads $case', async ({ pages, requests, loaded }) => {
    server.answers.push(...pages);
    const users = await fetchAllPages('/v1/users', directoryUserSchema);
    expect(users).toHaveLength(loaded);
    expect(server.requests.map((request) => request.url)).toEqual(
      Array.from({ length: requests }, (_, n) => `/v1/users?page=${n + 1}&limit=100`),
    );
  });

  it('fills in a missing name or avatar as empty', async () => {
    server.answers.push(pageOf([{ id: 'u1' }], 1, 1));
    expect(await fetchAllPages('/v1/users', directoryUserSchema)).toEqual([{ id: 'u1', fullName: null, avatarUrl: null }]);
  });

  it.each([
    { list: 'people', query: userDirectoryQuery(), text: 'خطا در دریافت لیست کاربران' },
    { list: 'groups', query: groupDirectoryQuery(), text: 'خطا در دریافت لیست گروه‌ها' },
  ])('tells the user when the $list cannot be loaded', async ({ query, text }) => {
    const notify = vi.fn();
    server.answers.push({ status: 500, body: { type: 'urn:x', title: 'x', status: 500, code: 'INTERNAL' } });
    await expect(createQueryClient(notify).fetchQuery(query as ReturnType<typeof userDirectoryQuery>)).rejects.toThrow();
    expect(notify).toHaveBeenCalledWith(text);
  });
});
