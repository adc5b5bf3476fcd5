import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { fakeApiServer, stopFakeApiServer } from '../../core/api/fake-api-server';
import { fetchPagesAtOnce, groupMemberSchema } from './api';

let server: ReturnType<typeof fakeApiServer>;
beforeEach(() => {
  server = fakeApiServer();
});
afterEach(stopFakeApiServer);

const members = (count: number, from = 0) => Array.from({ length: count }, (_, n) => ({ id: `m${from + n}`, userId: null, role: 'reader', user: null }));
const pageOf = (items: unknown[], page: number, total: number) => ({ status: 200, body: { items, pageInfo: { page, limit: 100, total } } });

describe('loading every member', () => {
  it.each([
    { case: 'one short page', pages: [pageOf(members(3), 1, 3)], requests: 1, loaded: 3 },
    { case: 'the pages the total names', pages: [pageOf(members(100), 1, 250), pageOf(members(100, 100), 2, 250), pageOf(members(50, 200), 3, 250)], requests: 3, loaded: 250 },
    { case: 'up to the first empty page when the total overstates', pages: [pageOf(members(100), 1, 300), pageOf([], 2, 300), pageOf(members(100, 200), 3, 300)], requests: 3, loaded: 100 },
    { case: 'fifty pages at most', pages: Array.from({ length: 50 }, (_, n) => pageOf(members(100, n * 100), n + 1, 1_000_000)), requests: 50, loaded: 5000 },
  ])('reads $case', async ({ pages, requests, loaded }) => {
    server.answers.push(...pages);
    const all = await fetchPagesAtOnce('/v1/groups/g/members', groupMemberSchema);
    expect(all).toHaveLength(loaded);
    expect(all[0]?.id).toBe('m0');
    expect(server.requests.map((request) => request.url)).toEqual(Array.from({ length: requests }, (_, n) => `/v1/groups/g/members?page=${n + 1}&limit=100`));
  });
});
