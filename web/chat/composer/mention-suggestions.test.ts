import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { fakeApiServer, stopFakeApiServer } from '../../core/api/fake-api-server';
import type { Member } from '../model';
import { mentionCandidates } from './mention-suggestions';

let server: ReturnType<typeof fakeApiServer>;
beforeEach(() => {
  server = fakeApiServer();
});
afterEach(stopFakeApiServer);

const member = (userId: string, fullName: string | null): Member => ({ userId, role: 'member', lastReadMessageId: null, user: fullName === null ? null : { id: userId, fullName, avatarUrl: null } });
const members = [member('u1', 'علی رضایی'), member('u2', 'Maryam Hosseini'), member('u3', null), ...Array.from({ length: 30 }, (_, n) => member(`x${n}`, `کاربر آزمایشی ${n}`))];

describe('mention suggestions', () => {
  it.each([
    { type: 'group' as const, query: 'رضا', ids: ['u1'] },
    { type: 'channel' as const, query: 'maryam', ids: ['u2'] },
    { type: 'group' as const, query: 'هیچ‌کس', ids: [] },
  ])('in a $type, offers the members whose name holds "$query"', async ({ type, query, ids }) => {
    expect((await mentionCandidates(type, members, query)).map((candidate) => candidate.id)).toEqual(ids);
    expect(server.requests).toEqual([]);
  });

  it('offers twenty at most, and a member without a name as «کاربر»', async () => {
    const all = await mentionCandidates('group', members, '');
    expect(all).toHaveLength(20);
    expect(all[2]).toEqual({ id: 'u3', label: 'کاربر' });
  });

  it.each([
    { query: '', url: '/v1/users?page=1&limit=20' },
    { query: ' سارا ', url: `/v1/users?page=1&limit=20&search=${encodeURIComponent('سارا')}` },
  ])('in a direct conversation, asks the directory for "$query"', async ({ query, url }) => {
    server.answers.push({ status: 200, body: { items: [{ id: 'a1', fullName: 'سارا احمدی', avatarUrl: null }], pageInfo: { page: 1, limit: 20, total: 1 } } });
    expect(await mentionCandidates('direct', members, query)).toEqual([{ id: 'a1', label: 'سارا احمدی' }]);
    expect(server.requests.map((request) => request.url)).toEqual([url]);
  });

  it('suggests no one when the directory fails', async () => {
    server.answers.push({ status: 500, body: { type: 'urn:x', title: 'x', status: 500, code: 'INTERNAL' } });
    expect(await mentionCandidates('direct', members, 'x')).toEqual([]);
  });
});
