import { FAKE_USER_ID } from '../core/api/fake-api-server';
import { QueryClient } from '@tanstack/react-query';
import type { Conversation, ConversationPage, Message, MessagePage } from './model';
import { chatKeys, type MessagesData } from './queries';

export const ME = FAKE_USER_ID;
export const PEER = 'user-peer';

let clock = Date.parse('2026-08-01T10:00:00.000Z');
let serial = 0;

export function aMessage(fields: Partial<Message> = {}): Message {
  clock += 1000;
  serial += 1;
  const at = new Date(clock).toISOString();
  return {
    id: `01890000-0000-7000-8000-${String(serial).padStart(12, '0')}`,
    conversationId: 'conv-1',
    parentId: null,
    replyToId: null,
    replyTo: null,
    forwardedFrom: null,
    senderId: PEER,
    sender: { fullName: 'مریم حسینی', avatarUrl: null },
    content: `<p>پیام ${serial}</p>`,
    kind: 'user',
    systemPayload: null,
    attachments: [],
    reactions: [],
    replyCount: 0,
    isPinned: false,
    pinnedAt: null,
    pinnedBy: null,
    createdAt: at,
    updatedAt: at,
    ...fields,
  };
}

export function aConversation(fields: Partial<Conversation> = {}): Conversation {
  return {
    id: 'conv-1',
    type: 'group',
    name: 'تیم آلبرز',
    description: null,
    avatarUrl: null,
    colorIndex: null,
    isOfficial: false,
    createdBy: PEER,
    createdAt: '2026-07-01T10:00:00.000Z',
    updatedAt: '2026-07-01T10:00:00.000Z',
    deletedAt: null,
    memberCount: 5,
    unreadCount: 0,
    lastMessage: null,
    peer: null,
    membership: { role: 'member', notificationLevel: 'all', mutedUntil: null, isArchived: false },
    ...fields,
  };
}

export function page(items: Message[], anchor: MessagePage['anchor'] = 'tail', hasMore = false): MessagePage {
  return { items: [...items].reverse(), pageInfo: { nextCursor: hasMore ? 'next' : null, hasMore }, anchor };
}

/** A fresh cache holding a conversation list and, when given, one conversation's message pages. */
export function cacheWith(conversations: Conversation[], messages?: { conversationId: string; pages: MessagePage[] }): QueryClient {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const list: ConversationPage[] = [{ items: conversations, pageInfo: { nextCursor: null, hasMore: false } }];
  client.setQueryData(chatKeys.conversations(), list);
  if (messages) {
    const data: MessagesData = { pages: messages.pages, pageParams: messages.pages.map(() => ({ kind: 'tail' as const })) };
    client.setQueryData(chatKeys.messages(messages.conversationId), data);
  }
  return client;
}
