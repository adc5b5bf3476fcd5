import { infiniteQueryOptions, queryOptions, type InfiniteData } from '@tanstack/react-query';
import { getChatSettings, listConversations, listMembers, listMessages, listPins, type MessagesQuery } from './api';
import { newestPageKeepingLocal } from './message-cache';
import type { Conversation, ConversationPage, MessagePage, PageAnchor } from './model';

export const chatKeys = {
  all: ['chat'] as const,
  conversations: () => ['chat', 'conversations'] as const,
  conversation: (id: string) => ['chat', 'conversations', id] as const,
  messages: (conversationId: string) => ['chat', 'messages', conversationId] as const,
  members: (id: string) => ['chat', 'members', id] as const,
  pins: (id: string) => ['chat', 'pins', id] as const,
  settings: () => ['chat', 'settings'] as const,
  search: (conversationId: string, query: string) => ['chat', 'search', conversationId, query] as const,
};

const CONVERSATION_PAGE_LIMIT = 100;
const CONVERSATION_MAX_PAGES = 20;
export const MESSAGE_PAGE_LIMIT = 50;

/** The conversation list: pages of 100 fetched one after another while more follow, 20 at most. */
export const conversationsQuery = () =>
  queryOptions({
    queryKey: chatKeys.conversations(),
    staleTime: 30_000,
    queryFn: async ({ signal }): Promise<ConversationPage[]> => {
      const pages: ConversationPage[] = [];
      let cursor: string | undefined;
      do {
        const page = await listConversations({ limit: CONVERSATION_PAGE_LIMIT, ...(cursor ? { cursor } : {}) }, {}, signal);
        pages.push(page);
        cursor = page.pageInfo.hasMore && page.pageInfo.nextCursor ? page.pageInfo.nextCursor : undefined;
      } while (cursor && pages.length < CONVERSATION_MAX_PAGES);
      return pages;
    },
  });

/** The flat list, each conversation once. */
export function flattenConversations(pages: readonly ConversationPage[] | undefined): Conversation[] {
  const seen = new Set<string>();
  const list: Conversation[] = [];
  for (const page of pages ?? []) {
    for (const item of page.items) {
      if (seen.has(item.id)) continue;
      seen.add(item.id);
      list.push(item);
    }
  }
  return list;
}

export type MessagePageParam =
  | { kind: 'tail' }
  | { kind: 'older'; cursor: string }
  | { kind: 'newer'; cursor: string }
  | { kind: 'around'; messageId: string };

export type MessagesData = InfiniteData<MessagePage, MessagePageParam>;

function queryOf(param: MessagePageParam): { query: MessagesQuery; anchor: PageAnchor } {
  switch (param.kind) {
    case 'tail':
      return { query: { limit: MESSAGE_PAGE_LIMIT }, anchor: 'tail' };
    case 'older':
      return { query: { cursor: param.cursor, direction: 'before', limit: MESSAGE_PAGE_LIMIT }, anchor: 'older' };
    case 'newer':
      return { query: { cursor: param.cursor, direction: 'after', limit: MESSAGE_PAGE_LIMIT }, anchor: 'newer' };
    case 'around':
      return { query: { around: param.messageId, limit: MESSAGE_PAGE_LIMIT + 1 }, anchor: 'around' };
  }
}

export async function fetchMessagesPage(conversationId: string, param: MessagePageParam, signal?: AbortSignal): Promise<MessagePage> {
  const { query, anchor } = queryOf(param);
  const page = await listMessages(conversationId, query, {}, signal);
  return { ...page, anchor };
}

/** Older pages hang off any page not fetched forwards; newer pages only exist after a jump. */
export function olderPageParam(page: MessagePage): MessagePageParam | undefined {
  if (page.anchor === 'newer' || !page.pageInfo.hasMore || !page.pageInfo.nextCursor) return undefined;
  return { kind: 'older', cursor: page.pageInfo.nextCursor };
}

export function newerPageParam(page: MessagePage): MessagePageParam | undefined {
  if (page.anchor === 'newer') {
    return page.pageInfo.hasMore && page.pageInfo.nextCursor ? { kind: 'newer', cursor: page.pageInfo.nextCursor } : undefined;
  }
  if (page.anchor === 'around' && page.items[0]) return { kind: 'newer', cursor: page.items[0].id };
  return undefined;
}

export const messagesQuery = (conversationId: string) =>
  infiniteQueryOptions({
    queryKey: chatKeys.messages(conversationId),
    staleTime: Infinity,
    initialPageParam: { kind: 'tail' } as MessagePageParam,
    // The newest page, fetched again, keeps what was written here and is still on its way: a
    // refetch must not hide an unsent message. Other cache writes (a discard) stay as they are.
    queryFn: async ({ pageParam, signal, client }) => {
      const page = await fetchMessagesPage(conversationId, pageParam, signal);
      return pageParam.kind === 'tail' ? newestPageKeepingLocal(page, client.getQueryData<MessagesData>(chatKeys.messages(conversationId))) : page;
    },
    getNextPageParam: (lastPage) => olderPageParam(lastPage),
    getPreviousPageParam: (firstPage) => newerPageParam(firstPage),
  });

export const membersQuery = (conversationId: string) =>
  queryOptions({
    queryKey: chatKeys.members(conversationId),
    staleTime: 60_000,
    queryFn: async ({ signal }) => (await listMembers(conversationId, {}, signal)).items,
  });

export const pinsQuery = (conversationId: string) =>
  queryOptions({ queryKey: chatKeys.pins(conversationId), staleTime: 30_000, queryFn: ({ signal }) => listPins(conversationId, {}, signal) });

export const settingsQuery = () =>
  queryOptions({ queryKey: chatKeys.settings(), queryFn: ({ signal }) => getChatSettings({}, signal) });
