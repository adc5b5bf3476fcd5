import { describe, expect, it, vi } from 'vitest';
import { noteSaverFor, notesKey } from '../../workspace/sticky-notes/note-saver';
import { testNote } from '../../workspace/sticky-notes/test-notes';
import { ChatUiState } from '../chat-ui-state';
import { findConversation } from '../conversation-cache';
import { flattenMessages } from '../message-cache';
import { chatKeys, type MessagesData } from '../queries';
import { aConversation, aMessage, cacheWith, ME, page, PEER } from '../test-data';
import { applyServerEvent, type LiveApplyContext } from './apply-event';
import type { ServerFrame } from './frames';

function contextFor(client: LiveApplyContext['client']) {
  const timers: { run: () => void; ms: number }[] = [];
  const context: LiveApplyContext = {
    client,
    ui: new ChatUiState(),
    userId: ME,
    setTimer: (run, ms) => timers.push({ run, ms }),
    clearTimer: () => {},
    presenceTimers: new Map(),
  };
  return { context, timers };
}

const messagesIn = (client: LiveApplyContext['client'], id = 'conv-1') =>
  flattenMessages(client.getQueryData<MessagesData>(chatKeys.messages(id))).map((m) => m.content);

describe('applyServerEvent', () => {
  it('lets the placeholder of a file message give way to its live copy, so it never shows twice', () => {
    const file = { id: 'a1', fileName: 'گزارش.pdf', fileSize: 10, mimeType: 'application/pdf', category: 'file' as const };
    const placeholder = aMessage({ id: 'temp-0189', senderId: ME, content: '<p>گزارش</p>', attachments: [{ ...file, id: 'local-1' }], _status: 'sending' });
    const client = cacheWith([aConversation()], { conversationId: 'conv-1', pages: [page([placeholder])] });
    const { context } = contextFor(client);
    const live = aMessage({ senderId: ME, content: '<p>گزارش</p>', attachments: [file] });
    applyServerEvent(context, { event: 'newMessage', data: live });
    expect(flattenMessages(client.getQueryData<MessagesData>(chatKeys.messages('conv-1'))).map((m) => m.id)).toEqual([live.id]);
  });

  it.each([
    { name: 'a conversation in the background', anchor: 'tail' as const, selected: null, inserted: true, unread: 3 },
    { name: 'the open conversation', anchor: 'tail' as const, selected: 'conv-1', inserted: true, unread: 2 },
    { name: 'a conversation showing an old jump position', anchor: 'around' as const, selected: null, inserted: false, unread: 3 },
  ])('puts a new message into $name and moves it to the top', ({ anchor, selected, inserted, unread }) => {
    const old = aMessage({ content: '<p>قدیمی</p>' });
    const client = cacheWith([aConversation({ id: 'other' }), aConversation({ unreadCount: 2 })], { conversationId: 'conv-1', pages: [page([old], anchor)] });
    const { context } = contextFor(client);
    context.ui.select(selected);
    const fresh = aMessage({ content: '<p>تازه</p>' });
    applyServerEvent(context, { event: 'newMessage', data: fresh });
    applyServerEvent(context, { event: 'newMessage', data: fresh });
    expect(messagesIn(client)).toEqual(inserted ? ['<p>قدیمی</p>', '<p>تازه</p>'] : ['<p>قدیمی</p>']);
    const [first] = client.getQueryData<{ items: { id: string; unreadCount: number; lastMessage: { id: string } }[] }[]>(chatKeys.conversations())![0]!.items;
    expect(first).toMatchObject({ id: 'conv-1', unreadCount: unread, lastMessage: { id: fresh.id } });
  });

  it.each([
    { name: 'a first load', cachedBefore: [] as string[] },
    { name: 'a reload of a loaded history', cachedBefore: ['<p>قدیمی</p>'] },
  ])('keeps a live message that arrives while $name answers with an older snapshot', async ({ cachedBefore }) => {
    const old = aMessage({ content: '<p>قدیمی</p>' });
    const client = cacheWith([aConversation()], cachedBefore.length ? { conversationId: 'conv-1', pages: [page([old])] } : undefined);
    let answer!: (data: MessagesData) => void;
    const loading = client.fetchQuery({ queryKey: chatKeys.messages('conv-1'), queryFn: () => new Promise<MessagesData>((resolve) => (answer = resolve)) });
    const fresh = aMessage({ content: '<p>تازه</p>' });
    applyServerEvent(contextFor(client).context, { event: 'newMessage', data: fresh });
    answer({ pages: [page([old])], pageParams: [{ kind: 'tail' }] });
    await loading;
    await Promise.resolve();
    expect(messagesIn(client)).toEqual(['<p>قدیمی</p>', '<p>تازه</p>']);
  });

  it('ignores the live copy of a message the outbox already put in place', () => {
    const own = aMessage({ senderId: ME, content: '<p>از من</p>', _status: 'sending' });
    const client = cacheWith([aConversation()], { conversationId: 'conv-1', pages: [page([own])] });
    applyServerEvent(contextFor(client).context, { event: 'newMessage', data: { ...own, _status: undefined } as never });
    expect(flattenMessages(client.getQueryData<MessagesData>(chatKeys.messages('conv-1')))).toMatchObject([{ id: own.id, _status: 'sending' }]);
    expect(findConversation(client, 'conv-1')?.unreadCount).toBe(0);
  });

  it('applies edits, reactions, pins and deletes to the cached copy', () => {
    const first = aMessage();
    const second = aMessage();
    const client = cacheWith([aConversation({ lastMessage: { ...second, attachments: [] } })], { conversationId: 'conv-1', pages: [page([first, second])] });
    const { context } = contextFor(client);
    const frames: ServerFrame[] = [
      { event: 'messageUpdated', data: { id: first.id, conversationId: 'conv-1', content: '<p>ویرایش‌شده</p>' } },
      { event: 'reactionChanged', data: { messageId: first.id, conversationId: 'conv-1', userId: PEER, emoji: '👍' } },
      { event: 'reactionChanged', data: { messageId: first.id, conversationId: 'conv-1', userId: ME, emoji: '❤️' } },
      { event: 'reactionChanged', data: { messageId: first.id, conversationId: 'conv-1', userId: PEER, emoji: null } },
      { event: 'messagePinned', data: { conversationId: 'conv-1', messageId: first.id, pinned: true } },
      { event: 'messageDeleted', data: { id: second.id, conversationId: 'conv-1', deletedAt: second.createdAt } },
    ];
    for (const frame of frames) applyServerEvent(context, frame);
    expect(flattenMessages(client.getQueryData<MessagesData>(chatKeys.messages('conv-1')))).toMatchObject([
      { id: first.id, content: '<p>ویرایش‌شده</p>', reactions: [{ emoji: '❤️', userId: ME }], isPinned: true },
    ]);
    expect(findConversation(client, 'conv-1')?.lastMessage?.id).toBe(first.id);
  });

  it('unlinks the sticky notes posted as a deleted message, and only those', async () => {
    const gone = aMessage();
    const client = cacheWith([aConversation()], { conversationId: 'conv-1', pages: [page([gone])] });
    client.setQueryData(notesKey, [
      testNote({ id: 'posted', chatLinkedConversationId: 'conv-1', chatLinkedMessageId: gone.id }),
      testNote({ id: 'elsewhere', chatLinkedConversationId: 'conv-1', chatLinkedMessageId: 'other' }),
    ]);
    const saver = noteSaverFor(client);
    const save = vi.spyOn(saver, 'flush').mockResolvedValue();
    applyServerEvent(contextFor(client).context, { event: 'messageDeleted', data: { id: gone.id, conversationId: 'conv-1', deletedAt: gone.createdAt } });
    await vi.waitFor(() => expect(save).toHaveBeenCalled());
    expect([...saver.pending]).toEqual([['posted', { chatLinkedConversationId: null, chatLinkedMessageId: null }]]);
  });

  it('shows a typist for five seconds and a presence for 75 seconds', () => {
    const client = cacheWith([aConversation()]);
    const { context, timers } = contextFor(client);
    applyServerEvent(context, { event: 'userTyping', data: { conversationId: 'conv-1', userId: PEER } });
    applyServerEvent(context, { event: 'presenceUpdate', data: { userId: PEER, status: 'online' } });
    expect(context.ui.typingIn('conv-1')).toEqual([PEER]);
    expect(context.ui.presenceOf(PEER)).toBe('online');
    expect(timers.map((timer) => timer.ms)).toEqual([5000, 75_000]);
    for (const timer of timers) timer.run();
    expect(context.ui.typingIn('conv-1')).toEqual([]);
    expect(context.ui.presenceOf(PEER)).toBe('offline');
  });

  it('clears the unread count when the user read up to the last message elsewhere', () => {
    const last = aMessage();
    const client = cacheWith([aConversation({ unreadCount: 4, lastMessage: { ...last, attachments: [] } })]);
    applyServerEvent(contextFor(client).context, { event: 'messageRead', data: { conversationId: 'conv-1', userId: ME, lastReadMessageId: last.id } });
    expect(findConversation(client, 'conv-1')?.unreadCount).toBe(0);
  });

  it('drops a conversation the user was removed from and deselects it', () => {
    const client = cacheWith([aConversation()], { conversationId: 'conv-1', pages: [page([aMessage()])] });
    const { context } = contextFor(client);
    context.ui.select('conv-1');
    applyServerEvent(context, { event: 'memberRemoved', data: { conversationId: 'conv-1', userId: ME } });
    expect(findConversation(client, 'conv-1')).toBeUndefined();
    expect(client.getQueryData(chatKeys.messages('conv-1'))).toBeUndefined();
    expect(context.ui.selectedConversationId).toBeNull();
  });
});
