import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeApiServer, stopFakeApiServer } from '../../core/api/fake-api-server';
import type { ChatDeps } from '../chat-actions';
import { ChatUiState } from '../chat-ui-state';
import { flattenMessages } from '../message-cache';
import { chatKeys, flattenConversations, type MessagesData } from '../queries';
import type { ConversationPage } from '../model';
import { aConversation, aMessage, cacheWith, ME, page } from '../test-data';
import {
  changeConversationState,
  createGroupOrChannel,
  forwardOutcomeTexts,
  forwardToTargets,
  membershipChangeOf,
  openSavedConversation,
  saveMessages,
  type StateChange,
} from './conversation-actions';

let server: ReturnType<typeof fakeApiServer>;
beforeEach(() => {
  server = fakeApiServer();
});
afterEach(stopFakeApiServer);

const problem = (code: string, status: number) => ({ type: 'urn:x', title: code, status, code });
const NOW = Date.parse('2026-08-01T10:00:00.000Z');
const toasts = () => ({ success: vi.fn(), error: vi.fn() });
const listIds = (client: ReturnType<typeof cacheWith>) =>
  flattenConversations(client.getQueryData<ConversationPage[]>(chatKeys.conversations())).map((item) => item.id);

describe('membership changes', () => {
  const muted = aConversation({ membership: { role: 'member', notificationLevel: 'none', mutedUntil: null, isArchived: false } });
  it.each<{ case: string; change: StateChange; conversation?: ReturnType<typeof aConversation>; body: object }>([
    { case: 'an hour', change: { kind: 'mute', ms: 3_600_000 }, body: { mutedUntil: '2026-08-01T11:00:00.000Z' } },
    { case: 'a day', change: { kind: 'mute', ms: 86_400_000 }, body: { mutedUntil: '2026-08-02T10:00:00.000Z' } },
    { case: 'for good', change: { kind: 'mute', ms: null }, body: { mutedUntil: null, notificationLevel: 'none' } },
    { case: 'unmute after a timed mute', change: { kind: 'unmute' }, body: { mutedUntil: null } },
    { case: 'unmute after muting for good', change: { kind: 'unmute' }, conversation: muted, body: { mutedUntil: null, notificationLevel: 'all' } },
    { case: 'archive', change: { kind: 'archive', archived: true }, body: { isArchived: true } },
  ])('$case sends $body', ({ change, conversation = aConversation(), body }) => {
    expect(membershipChangeOf(change, conversation, NOW)).toEqual(body);
  });

  it.each([
    { change: { kind: 'archive', archived: true } as StateChange, text: 'مکالمه بایگانی شد' },
    { change: { kind: 'mute', ms: null } as StateChange, text: 'اعلان‌های مکالمه بی‌صدا شد' },
  ])('stores the returned membership and says "$text"', async ({ change, text }) => {
    const client = cacheWith([aConversation()]);
    const returned = { role: 'member', notificationLevel: 'none', mutedUntil: null, isArchived: true };
    server.answers.push({ status: 200, body: returned });
    const notify = toasts();
    await changeConversationState({ client, toasts: notify, now: () => NOW }, aConversation(), change);
    expect(flattenConversations(client.getQueryData(chatKeys.conversations()))[0]!.membership).toEqual(returned);
    expect(notify.success).toHaveBeenCalledWith(text);
  });
});

describe('forwarding', () => {
  it.each([
    { delivered: ['a'], failed: [], expected: { success: 'پیام‌ها فرستاده شد' } },
    { delivered: ['a', 'b'], failed: ['c'], expected: { success: 'به 2 گفتگو فرستاده شد', error: '1 گفتگو ناموفق بود' } },
    { delivered: [], failed: ['a'], expected: { error: '1 گفتگو ناموفق بود' } },
  ])('toasts for $delivered delivered and $failed failed', ({ delivered, failed, expected }) => {
    expect(forwardOutcomeTexts({ delivered, failed })).toEqual(expected);
  });

  it('forwards to each target in turn, keeps going past a failure and files the copies', async () => {
    const client = cacheWith([aConversation({ id: 'a' }), aConversation({ id: 'b' }), aConversation({ id: 'c' })], {
      conversationId: 'c',
      pages: [page([aMessage({ conversationId: 'c' })])],
    });
    const copies = [aMessage({ conversationId: 'c', senderId: ME }), aMessage({ conversationId: 'c', senderId: ME })];
    server.answers.push(
      { status: 201, body: { items: [aMessage({ conversationId: 'a' })] } },
      { status: 404, body: problem('NOT_FOUND', 404) },
      { status: 201, body: { items: copies } },
    );
    const result = await forwardToTargets({ client, chat: chatDeps(client) }, { sourceIds: ['s1', 's2'], targetIds: ['a', 'b', 'c'] });
    expect(result).toMatchObject({ delivered: ['a', 'c'], failed: ['b'] });
    expect(server.requests.map((request) => [request.method, request.url, request.body])).toEqual(
      ['a', 'b', 'c'].map((id) => ['POST', `/v1/chat/conversations/${id}/forwarded-messages`, { sourceIds: ['s1', 's2'] }]),
    );
    const cached = flattenMessages(client.getQueryData<MessagesData>(chatKeys.messages('c')));
    expect(cached.slice(-2).map((message) => message.id)).toEqual(copies.map((message) => message.id));
    // The last target written to comes first in the list with its newest copy as the preview.
    expect(listIds(client)[0]).toBe('c');
    expect(flattenConversations(client.getQueryData(chatKeys.conversations()))[0]!.lastMessage?.id).toBe(copies[1]!.id);
  });

  it('saves into the saved conversation, creating it first when missing', async () => {
    const client = cacheWith([aConversation({ id: 'a' })]);
    const saved = aConversation({ id: 'saved', type: 'saved', name: null });
    server.answers.push({ status: 201, body: saved }, { status: 201, body: { items: [aMessage({ conversationId: 'saved' })] } });
    const notify = toasts();
    const deps = { client, ui: new ChatUiState(), toasts: notify, chat: chatDeps(client) };
    expect(await saveMessages(deps, ['s1'])).toBe(true);
    expect(server.requests.map((request) => request.url)).toEqual([
      '/v1/chat/me/saved-conversation',
      '/v1/chat/conversations/saved/forwarded-messages',
    ]);
    expect(listIds(client)).toEqual(['saved', 'a']);
    expect(notify.success).toHaveBeenCalledWith('در پیام‌های ذخیره‌شده ذخیره شد');
    // Once it exists, the cached conversation is used: no second creation.
    expect(await openSavedConversation(deps)).toBe('saved');
    expect(server.requests).toHaveLength(2);
  });
});

describe('creating a group', () => {
  const input = { type: 'group' as const, name: '  تیم طراحی ', description: ' ', memberIds: ['u1', 'u2'], isOfficial: true, avatarFile: null };
  it('sends the trimmed name without an empty description and puts the group first', async () => {
    const client = cacheWith([aConversation({ id: 'a' })]);
    server.answers.push({ status: 201, body: aConversation({ id: 'new', name: 'تیم طراحی' }) });
    const notify = toasts();
    expect((await createGroupOrChannel({ client, toasts: notify }, input))?.id).toBe('new');
    expect(server.requests[0]!.body).toEqual({ type: 'group', name: 'تیم طراحی', memberIds: ['u1', 'u2'] });
    expect(listIds(client)).toEqual(['new', 'a']);
    expect(notify.success).toHaveBeenCalledWith('مکالمه ایجاد شد');
  });

  it('explains a name that is already taken', async () => {
    const client = cacheWith([]);
    server.answers.push({ status: 409, body: problem('CONFLICT', 409) });
    const notify = toasts();
    expect(await createGroupOrChannel({ client, toasts: notify }, input)).toBeNull();
    expect(notify.error).toHaveBeenCalledWith('مکالمه‌ای با این نام از قبل وجود دارد');
  });
});

// Without a note nothing is queued, so these tests need no outbox.
function chatDeps(client: ReturnType<typeof cacheWith>): ChatDeps {
  return { client, outbox: {} as ChatDeps['outbox'], userId: ME, sender: { fullName: null, avatarUrl: null }, isOnline: () => false };
}
