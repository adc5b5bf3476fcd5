import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../core/api/api-error';
import { openOfflineDb, Outbox, type OfflineDb } from '../core/offline';
import { deleteOwn, discardFailed, sendText, toggleReaction, type ChatDeps } from './chat-actions';
import { findConversation } from './conversation-cache';
import { flattenMessages } from './message-cache';
import { CHAT_TEXTS, chatOutcomeListener, registerChatHandlers } from './outbox-handlers';
import { chatKeys, messagesQuery, type MessagesData } from './queries';
import { fakeApiServer, stopFakeApiServer, type RecordedRequest } from '../core/api/fake-api-server';
import { aConversation, aMessage, cacheWith, ME, page } from './test-data';

let dbName = 0;
let db: Promise<OfflineDb>;
let online: boolean;
let answers: ReturnType<typeof fakeApiServer>['answers'];
let requests: RecordedRequest[];
const toasts = { success: vi.fn(), error: vi.fn() };

beforeEach(() => {
  db = openOfflineDb(`chat-actions-${++dbName}`);
  online = false;
  ({ answers, requests } = fakeApiServer());
  toasts.success.mockReset();
  toasts.error.mockReset();
});
afterEach(async () => {
  stopFakeApiServer();
  (await db).close();
});

function setUp(client = cacheWith([aConversation({ id: 'conv-1' })], { conversationId: 'conv-1', pages: [page([aMessage()])] })) {
  const outbox = new Outbox({ db, locks: null, isOnline: () => online, setTimer: () => 0, clearTimer: () => {} });
  registerChatHandlers(outbox, client);
  outbox.setListener(chatOutcomeListener(client, toasts));
  const deps: ChatDeps = { client, outbox, userId: ME, sender: { fullName: 'من', avatarUrl: null }, isOnline: () => online };
  const messages = () => flattenMessages(client.getQueryData<MessagesData>(chatKeys.messages('conv-1')));
  return { client, outbox, deps, messages };
}

const problem = (code: string, status: number) => ({ type: 'urn:x', title: code, status, code });

describe('chat writes through the outbox', () => {
  it('shows a message sent offline as queued, then sends it once and clears the mark', async () => {
    const { client, outbox, deps, messages } = setUp();
    const sent = await sendText(deps, 'conv-1', '<p>سلام</p>');
    expect(messages().at(-1)).toMatchObject({ id: sent.id, content: '<p>سلام</p>', _status: 'pending' });
    expect(findConversation(client, 'conv-1')?.lastMessage?.id).toBe(sent.id);
    expect(requests).toEqual([]);

    online = true;
    const { _status, ...confirmed } = sent;
    answers.push({ status: 201, body: confirmed });
    await outbox.drain(ME);
    expect(requests).toEqual([
      { method: 'POST', url: '/v1/chat/conversations/conv-1/messages', body: { id: sent.id, content: '<p>سلام</p>', replyToId: null, attachmentIds: [] } },
    ]);
    expect(messages().at(-1)).toEqual(confirmed);
  });

  it('counts a 409 answer to a send as delivered', async () => {
    const { outbox, deps, messages } = setUp();
    const sent = await sendText(deps, 'conv-1', '<p>دوباره</p>');
    answers.push({ status: 409, body: problem('CONFLICT', 409) });
    await outbox.drain(ME);
    expect(messages().at(-1)).toMatchObject({ id: sent.id });
    expect(messages().at(-1)?._status).toBeUndefined();
    expect(await outbox.rowsOf(ME)).toEqual([]);
  });

  it('marks a send the server refused as failed and says it was refused', async () => {
    const { outbox, deps, messages } = setUp();
    await sendText(deps, 'conv-1', '<p>نمی‌رسد</p>');
    answers.push({ status: 403, body: problem('FORBIDDEN', 403) });
    await outbox.drain(ME);
    expect(messages().at(-1)?._status).toBe('failed');
    expect(toasts.error).toHaveBeenCalledWith('شما اجازهٔ نوشتن در این گفتگو را ندارید');
  });

  it('removes a reaction given twice with the emoji it expected', async () => {
    const { outbox, deps, messages } = setUp();
    const target = messages()[0]!;
    await toggleReaction(deps, target, '👍');
    await toggleReaction(deps, messages()[0]!, '👍');
    expect(messages()[0]!.reactions).toEqual([]);
    const rows = await outbox.rowsOf(ME);
    expect(rows.map((row) => row.payload)).toEqual([
      { messageId: target.id, emoji: '👍', expected: null },
      { messageId: target.id, emoji: null, expected: '👍' },
    ]);
    online = true;
    await outbox.drain(ME);
    expect(requests).toEqual([{ method: 'DELETE', url: `/v1/chat/messages/${target.id}/reaction?expected=${encodeURIComponent('👍')}`, body: undefined }]);
  });

  it('gives the conversation the previous message as its preview when the newest is deleted', async () => {
    const older = aMessage({ senderId: ME });
    const newest = aMessage({ senderId: ME });
    const client = cacheWith([aConversation({ lastMessage: { ...newest, attachments: [] } })], { conversationId: 'conv-1', pages: [page([older, newest])] });
    const { deps } = setUp(client);
    await deleteOwn(deps, newest);
    expect(findConversation(client, 'conv-1')).toMatchObject({ lastMessage: { id: older.id }, updatedAt: older.createdAt });
  });

  it.each([
    { name: 'a pin that lands', type: 'chat.pin', payload: { pinned: true }, event: 'op-synced', success: CHAT_TEXTS.pinned, error: null },
    { name: 'an unpin that lands', type: 'chat.pin', payload: { pinned: false }, event: 'op-synced', success: 'پین برداشته شد', error: null },
    { name: 'a pin refused with 403', type: 'chat.pin', payload: { pinned: true }, event: 'op-failed', status: 403, success: null, error: 'فقط مدیر گفتگو می‌تواند پیام را پین کند' },
    { name: 'a send the server refused', type: 'chat.send', payload: {}, event: 'op-failed', status: 403, success: null, error: 'شما اجازهٔ نوشتن در این گفتگو را ندارید' },
    { name: 'a delete that failed', type: 'chat.delete', payload: {}, event: 'op-failed', status: 404, success: null, error: 'ارسال ناموفق بود — دوباره تلاش کنید' },
  ] as const)('toasts for $name', ({ type, payload, event, success, error, ...rest }) => {
    const client = cacheWith([aConversation()]);
    const listener = chatOutcomeListener(client, toasts);
    const row = { opId: 'o', type, entityId: 'm', scope: 'conv-1', userId: ME, payload, seq: 1, status: 'pending' as const, attempts: 0, nextAttemptAt: 0 };
    const status = 'status' in rest ? (rest.status ?? 0) : 0;
    listener(event === 'op-synced' ? { type: event, row } : { type: event, row, attempts: 1, error: new ApiError({ message: 'x', status }) });
    expect(toasts.success.mock.calls).toEqual(success ? [[success]] : []);
    expect(toasts.error.mock.calls).toEqual(error ? [[error]] : []);
  });
});

describe('messages written before the history has loaded', () => {
  const noHistory = () => cacheWith([aConversation({ id: 'conv-1' })]);

  it('shows a message sent offline at once, and the history fetched later keeps it queued', async () => {
    const { client, outbox, deps, messages } = setUp(noHistory());
    const sent = await sendText(deps, 'conv-1', '<p>پیش از بارگذاری</p>');
    expect(messages()).toEqual([expect.objectContaining({ id: sent.id, _status: 'pending' })]);

    const older = aMessage({ createdAt: '2020-01-01T00:00:00.000Z', updatedAt: '2020-01-01T00:00:00.000Z' });
    answers.push({ status: 200, body: { items: [older], pageInfo: { nextCursor: null, hasMore: false } } });
    await client.fetchInfiniteQuery({ ...messagesQuery('conv-1'), staleTime: 0 });
    expect(messages().map((message) => [message.id, message._status])).toEqual([
      [older.id, undefined],
      [sent.id, 'pending'],
    ]);

    online = true;
    const { _status, ...confirmed } = sent;
    answers.push({ status: 201, body: confirmed });
    await outbox.drain(ME);
    expect(messages().at(-1)).toEqual(confirmed);
  });

  it('lets a failed send be discarded once the history has been fetched', async () => {
    const { client, outbox, deps, messages } = setUp(noHistory());
    answers.push({ status: 200, body: { items: [], pageInfo: { nextCursor: null, hasMore: false } } });
    await client.fetchInfiniteQuery({ ...messagesQuery('conv-1'), staleTime: 0 });
    const sent = await sendText(deps, 'conv-1', '<p>نمی‌رسد</p>');
    answers.push({ status: 403, body: problem('FORBIDDEN', 403) });
    await outbox.drain(ME);
    const failed = messages().find((message) => message.id === sent.id)!;
    expect(failed._status).toBe('failed');

    await discardFailed(deps, failed);
    expect(messages().map((message) => message.id)).not.toContain(sent.id);
  });

  it.each([
    { case: 'a history that already holds the sent message', serverHasIt: true },
    { case: 'a history fetched before the send reached the server', serverHasIt: false },
  ])('$case shows the message once', async ({ serverHasIt }) => {
    const { client, deps, messages } = setUp(noHistory());
    const sent = await sendText(deps, 'conv-1', '<p>یک بار</p>');
    const { _status, ...confirmed } = sent;
    answers.push({ status: 200, body: { items: serverHasIt ? [confirmed] : [], pageInfo: { nextCursor: null, hasMore: false } } });
    await client.fetchInfiniteQuery({ ...messagesQuery('conv-1'), staleTime: 0 });
    expect(messages()).toEqual([serverHasIt ? confirmed : sent]);
  });
});
