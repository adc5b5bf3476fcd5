import { InfiniteQueryObserver, type QueryClient } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { fakeApiServer, stopFakeApiServer } from '../core/api/fake-api-server';
import { flattenMessages, reachesPresent } from './message-cache';
import type { Message } from './model';
import { chatKeys, messagesQuery, newerPageParam, type MessagesData } from './queries';
import { CATCH_UP_PAGES, catchUpAfterReconnect } from './reconnect-catch-up';
import { aConversation, aMessage, cacheWith, ME, page } from './test-data';

let server: ReturnType<typeof fakeApiServer>;
beforeEach(() => {
  server = fakeApiServer();
});
afterEach(stopFakeApiServer);

/** The server's answers to forward pages of 50 over `missed` (oldest first), as the server pages them. */
function forwardPages(missed: readonly Message[], pages = Math.ceil(missed.length / 50)) {
  for (let i = 0; i < pages; i += 1) {
    const items = missed.slice(i * 50, i * 50 + 50);
    const hasMore = missed.length > i * 50 + 50;
    server.answers.push({ status: 200, body: { items: [...items].reverse(), pageInfo: { nextCursor: hasMore ? items.at(-1)!.id : null, hasMore } } });
  }
}

/** A conversation's history as the chat page holds it: loaded, and watched by its open view. */
function keptOpen(client: QueryClient, conversationId: string): void {
  new InfiniteQueryObserver(client, { ...messagesQuery(conversationId), enabled: false }).subscribe(() => {});
}

function withHistory(conversationId: string, items: Message[], client?: QueryClient): QueryClient {
  const data: MessagesData = { pages: [page(items)], pageParams: [{ kind: 'tail' }] };
  const target = client ?? cacheWith([aConversation({ id: 'conv-1' }), aConversation({ id: 'conv-2' }), aConversation({ id: 'conv-3' })]);
  target.setQueryData(chatKeys.messages(conversationId), data);
  return target;
}

const ids = (client: QueryClient, conversationId: string) => flattenMessages(client.getQueryData(chatKeys.messages(conversationId))).map((m) => m.id);
const sent = (conversationId: string) => aMessage({ conversationId });

describe('catching up after a reconnect', () => {
  it('fills every kept-open conversation from its newest message on the server, past local unsent ones', async () => {
    const before = [sent('conv-1'), sent('conv-1')];
    const unsent = aMessage({ conversationId: 'conv-1', senderId: ME, _status: 'pending' });
    const temp = aMessage({ conversationId: 'conv-1', id: 'temp-0189', senderId: ME, _status: 'sending' });
    const client = withHistory('conv-1', [...before, unsent, temp]);
    const other = [sent('conv-2')];
    withHistory('conv-2', other, client);
    keptOpen(client, 'conv-1');
    keptOpen(client, 'conv-2');
    const missed1 = Array.from({ length: 180 }, () => sent('conv-1'));
    const missed2 = Array.from({ length: 120 }, () => sent('conv-2'));
    forwardPages(missed1);
    forwardPages(missed2);

    await catchUpAfterReconnect(client, 'conv-1');

    const messageRequests = server.requests.filter((r) => r.url.includes('/messages'));
    expect(messageRequests[0]!.url).toBe(`/v1/chat/conversations/conv-1/messages?cursor=${before[1]!.id}&direction=after&limit=50`);
    expect(messageRequests).toHaveLength(4 + 3);
    expect([...ids(client, 'conv-1')].sort()).toEqual([...before, ...missed1, unsent, temp].map((m) => m.id).sort());
    expect(ids(client, 'conv-2')).toEqual([...other, ...missed2].map((m) => m.id));
    for (const id of ['conv-1', 'conv-2']) expect(reachesPresent(client.getQueryData(chatKeys.messages(id)))).toBe(true);
  });

  it('never takes what it did not fetch for the present: the newest page says more follow', async () => {
    const before = [sent('conv-1')];
    const client = withHistory('conv-1', before);
    keptOpen(client, 'conv-1');
    const missed = Array.from({ length: (CATCH_UP_PAGES + 1) * 50 }, () => sent('conv-1'));
    forwardPages(missed, CATCH_UP_PAGES);

    await catchUpAfterReconnect(client, 'conv-1');

    const data = client.getQueryData<MessagesData>(chatKeys.messages('conv-1'))!;
    expect(ids(client, 'conv-1')).toEqual([...before, ...missed.slice(0, CATCH_UP_PAGES * 50)].map((m) => m.id));
    expect(reachesPresent(data)).toBe(false);
    expect(newerPageParam(data.pages[0]!)).toEqual({ kind: 'newer', cursor: missed[CATCH_UP_PAGES * 50 - 1]!.id });
  });

  it('keeps the place of a fetch that failed, and marks histories no view holds for fetching again', async () => {
    const before = [sent('conv-1')];
    const client = withHistory('conv-1', before);
    withHistory('conv-3', [sent('conv-3')], client);
    keptOpen(client, 'conv-1');
    server.answers.push({ status: 500, body: { type: 'urn:x', title: 'INTERNAL', status: 500, code: 'INTERNAL' } });

    await catchUpAfterReconnect(client, 'conv-1');

    const data = client.getQueryData<MessagesData>(chatKeys.messages('conv-1'))!;
    expect(reachesPresent(data)).toBe(false);
    expect(newerPageParam(data.pages[0]!)).toEqual({ kind: 'newer', cursor: before[0]!.id });
    expect(client.getQueryState(chatKeys.messages('conv-3'))?.isInvalidated).toBe(true);
    expect(server.requests.some((r) => r.url.includes('conv-3'))).toBe(false);
  });
});
