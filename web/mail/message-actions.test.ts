import { QueryClient } from '@tanstack/react-query';
import { afterEach, describe, expect, it } from 'vitest';
import { stopFakeApiServer } from '../core/api/fake-api-server';
import type { Mailbox } from './api';
import { runAction, toolbarLayout, type ActionKey } from './message-actions';
import { mailKeys } from './queries';
import { aSummary, fakeMailServer, page } from './test-mail';

afterEach(stopFakeApiServer);

describe('the toolbar by mailbox and owner', () => {
  const all = { reminder: true, replies: true, menu: true };
  it.each<[Mailbox, boolean, boolean, ActionKey[], { reminder: boolean; replies: boolean; menu: boolean }]>([
    ['inbox', false, false, ['archive', 'trash', 'bookmark'], all],
    ['inbox', true, true, ['archive', 'trash', 'unbookmark'], all],
    ['sent', false, true, ['bookmark'], { reminder: false, replies: true, menu: true }],
    ['sent', false, false, ['archive', 'trash', 'bookmark'], all],
    ['draft', true, true, ['unbookmark'], { reminder: false, replies: true, menu: true }],
    ['archived', false, false, ['unarchive', 'trash'], { reminder: false, replies: false, menu: false }],
    ['archived', false, true, [], { reminder: false, replies: false, menu: false }],
    ['deleted', false, false, ['restore'], { reminder: false, replies: false, menu: false }],
    ['deleted', false, true, [], { reminder: false, replies: false, menu: false }],
  ])('%s, bookmarked %s, own %s', (mailbox, bookmarked, own, actions, rest) => {
    expect(toolbarLayout(mailbox, bookmarked, own)).toEqual({ actions, ...rest });
  });
});

describe('running an action', () => {
  const state = { read: true, bookmarked: false, archived: false, deleted: false, silent: false };

  it.each<[ActionKey, string, string, unknown]>([
    ['archive', 'PATCH', '/v1/mail/messages/m1/state', { archived: true }],
    ['unarchive', 'PATCH', '/v1/mail/messages/m1/state', { archived: false }],
    ['restore', 'PATCH', '/v1/mail/messages/m1/state', { archived: true }],
    ['bookmark', 'PATCH', '/v1/mail/messages/m1/state', { bookmarked: true }],
    ['unbookmark', 'PATCH', '/v1/mail/messages/m1/state', { bookmarked: false }],
    ['trash', 'DELETE', '/v1/mail/messages/m1', undefined],
  ])('%s sends %s %s', async (key, method, path, body) => {
    const server = fakeMailServer((request) => (request.method === 'PATCH' ? { status: 200, body: state } : request.method === 'DELETE' ? { status: 204 } : undefined));
    await runAction(new QueryClient(), key, 'm1');
    expect(server.requests[0]).toMatchObject({ method, path, body });
  });

  it('merges the answer into the detail and every cached list holding the message', async () => {
    fakeMailServer((request) =>
      request.method === 'PATCH' ? { status: 200, body: { ...state, bookmarked: true } } : { status: 200, body: page([]) },
    );
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    const other = aSummary({ id: 'm2' });
    client.setQueryData(mailKeys.message('m1'), aSummary());
    client.setQueryData(mailKeys.list('inbox', null), { pages: [page([aSummary(), other])], pageParams: [null] });
    client.setQueryData(mailKeys.list('inbox', { ...emptyFilters, isRead: false }), { pages: [page([other]), page([aSummary()])], pageParams: [null, 'c'] });
    await runAction(client, 'bookmark', 'm1');
    expect(client.getQueryData<{ bookmarked: boolean }>(mailKeys.message('m1'))?.bookmarked).toBe(true);
    for (const data of client.getQueriesData<{ pages: { items: { id: string; bookmarked: boolean }[] }[] }>({ queryKey: mailKeys.lists() })) {
      const items = data[1]!.pages.flatMap((p) => p.items);
      expect(items.find((item) => item.id === 'm1')?.bookmarked).toBe(true);
      expect(items.find((item) => item.id === 'm2')?.bookmarked).toBe(false);
    }
  });
});

const emptyFilters = { dateFrom: null, dateTo: null, senderIds: [], recipientIds: [], tagIds: [], isRead: null, isBookmarked: null, hasReminder: null, searchQuery: '' };
