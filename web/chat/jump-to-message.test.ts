import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ChatUiState } from './chat-ui-state';
import { JUMP_TEXTS, jumpToLatest, jumpToMessage } from './jump-to-message';
import { flattenMessages, insertOptimisticMessage, reachesPresent } from './message-cache';
import { chatKeys, type MessagesData } from './queries';
import { fakeApiServer, stopFakeApiServer } from '../core/api/fake-api-server';
import { aConversation, aMessage, cacheWith, page } from './test-data';

let server: ReturnType<typeof fakeApiServer>;
beforeEach(() => {
  server = fakeApiServer();
});
afterEach(stopFakeApiServer);

const problem = (code: string, status: number) => ({ type: 'urn:x', title: code, status, code });
const oldMessage = aMessage();
const recent = [aMessage(), aMessage()];

function setUp() {
  const client = cacheWith([aConversation({ id: 'conv-1' })], { conversationId: 'conv-1', pages: [page(recent, 'tail', true)] });
  const ui = new ChatUiState();
  const notify = vi.fn();
  const data = () => client.getQueryData<MessagesData>(chatKeys.messages('conv-1'));
  return { client, ui, notify, data, ids: () => flattenMessages(data()).map((message) => message.id) };
}

describe('jumping to a message', () => {
  it('scrolls to a loaded message without asking the server', async () => {
    const { client, ui, notify, ids } = setUp();
    expect(await jumpToMessage(client, ui, 'conv-1', recent[0]!.id, notify)).toBe(true);
    expect(ui.scrollTarget).toBe(recent[0]!.id);
    expect(server.requests).toEqual([]);
    expect(ids()).toEqual(recent.map((message) => message.id));
  });

  it('replaces the loaded pages with the page around a message that is not loaded', async () => {
    const { client, ui, notify, data, ids } = setUp();
    server.answers.push({ status: 200, body: { items: [oldMessage], pageInfo: { nextCursor: oldMessage.id, hasMore: true } } });
    expect(await jumpToMessage(client, ui, 'conv-1', oldMessage.id, notify)).toBe(true);
    expect(server.requests.map((request) => request.url)).toEqual([`/v1/chat/conversations/conv-1/messages?around=${oldMessage.id}&limit=51`]);
    expect(ids()).toEqual([oldMessage.id]);
    expect(data()?.pages[0]?.anchor).toBe('around');
    // Live messages wait until the view is back at the present.
    expect(reachesPresent(data())).toBe(false);
    expect(ui.scrollTarget).toBe(oldMessage.id);
    expect(notify).not.toHaveBeenCalled();
  });

  it.each([
    { case: 'a deleted message', answer: { status: 404, body: problem('NOT_FOUND', 404) }, text: JUMP_TEXTS.gone },
    { case: 'a server failure', answer: { status: 500, body: problem('INTERNAL', 500) }, text: JUMP_TEXTS.failed },
  ])('tells the user about $case and keeps what was loaded', async ({ answer, text }) => {
    const { client, ui, notify, ids } = setUp();
    server.answers.push(answer);
    expect(await jumpToMessage(client, ui, 'conv-1', oldMessage.id, notify)).toBe(false);
    expect(notify).toHaveBeenCalledWith(text);
    expect(ui.scrollTarget).toBeNull();
    expect(ids()).toEqual(recent.map((message) => message.id));
  });
});

describe('jumping back to the latest messages', () => {
  it('reloads the newest page and keeps a message still waiting to be sent', async () => {
    const { client, notify, data, ids } = setUp();
    server.answers.push({ status: 200, body: { items: [oldMessage], pageInfo: { nextCursor: null, hasMore: false } } });
    await jumpToMessage(client, new ChatUiState(), 'conv-1', oldMessage.id, notify);
    const queued = { ...aMessage({ conversationId: 'conv-1' }), _status: 'pending' as const };
    insertOptimisticMessage(client, queued);

    server.answers.push({ status: 200, body: { items: [...recent].reverse(), pageInfo: { nextCursor: recent[0]!.id, hasMore: true } } });
    await jumpToLatest(client, 'conv-1', notify);
    expect(server.requests.at(-1)?.url).toBe('/v1/chat/conversations/conv-1/messages?limit=50');
    expect(ids()).toEqual([...recent.map((message) => message.id), queued.id]);
    expect(reachesPresent(data())).toBe(true);
  });
});
