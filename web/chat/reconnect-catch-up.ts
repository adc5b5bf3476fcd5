import type { QueryClient } from '@tanstack/react-query';
import { hasMessage, reachesPresent } from './message-cache';
import type { Message, MessagePage } from './model';
import { chatKeys, fetchMessagesPage, type MessagePageParam, type MessagesData } from './queries';

/** Pages fetched per conversation after a reconnect; the rest loads as the reader scrolls down. */
export const CATCH_UP_PAGES = 10;

/** The newest loaded message the server has: one written here and not yet sent is no cursor. */
function newestOnServer(data: MessagesData): Message | null {
  let newest: Message | null = null;
  for (const page of data.pages) {
    for (const item of page.items) {
      if (item._status !== undefined || item.id.startsWith('temp-')) continue;
      if (!newest || item.createdAt > newest.createdAt) newest = item;
    }
  }
  return newest;
}

/**
 * Fetches what one open conversation missed, forwards from its newest message on the server.
 * Every fetched page goes in front as a `newer` page carrying the server's own `hasMore`, so
 * when the messages were too many for this round the newest page says more follow: the list
 * then loads them as the reader reaches the bottom and live messages wait for them, and no
 * gap is ever taken for the present.
 */
async function catchUpConversation(client: QueryClient, conversationId: string): Promise<void> {
  const key = chatKeys.messages(conversationId);
  const data = client.getQueryData<MessagesData>(key);
  // Not loaded, or a jump's window that does not reach the present: its newer pages load on scroll.
  if (!data || !reachesPresent(data)) return;
  const start = newestOnServer(data);
  if (!start) {
    await client.invalidateQueries({ queryKey: key, exact: true });
    return;
  }
  let cursor = start.id;
  for (let round = 0; round < CATCH_UP_PAGES; round += 1) {
    let page: MessagePage;
    try {
      page = await fetchMessagesPage(conversationId, { kind: 'newer', cursor });
    } catch (error) {
      // Unknown what came after the cursor: an empty page that says more follow keeps the
      // place, and the rest loads as the reader reaches the bottom.
      const current = client.getQueryData<MessagesData>(key);
      if (current && reachesPresent(current)) {
        const gap: MessagePage = { items: [], pageInfo: { hasMore: true, nextCursor: cursor }, anchor: 'newer' };
        client.setQueryData<MessagesData>(key, { pages: [gap, ...current.pages], pageParams: [{ kind: 'newer', cursor }, ...current.pageParams] });
      }
      throw error;
    }
    const current = client.getQueryData<MessagesData>(key);
    if (!current) return;
    const next = page.pageInfo.hasMore ? (page.pageInfo.nextCursor ?? page.items[0]?.id ?? null) : null;
    const caughtUp: MessagePage = {
      items: page.items.filter((item) => !hasMessage(current, item.id)),
      pageInfo: { hasMore: next !== null, nextCursor: next },
      anchor: 'newer',
    };
    if (caughtUp.items.length > 0 || next !== null) {
      const param: MessagePageParam = { kind: 'newer', cursor };
      client.setQueryData<MessagesData>(key, { pages: [caughtUp, ...current.pages], pageParams: [param, ...current.pageParams] });
    }
    if (next === null) return;
    cursor = next;
  }
}

/**
 * After a reconnect every conversation kept open catches up on what it missed (the selected one
 * first); a history no view holds is marked stale and is fetched again when it is opened. Then
 * the conversation list is refreshed.
 */
export async function catchUpAfterReconnect(client: QueryClient, selectedConversationId: string | null): Promise<void> {
  const held: string[] = [];
  for (const query of client.getQueryCache().findAll({ queryKey: ['chat', 'messages'] })) {
    const conversationId = String(query.queryKey[2]);
    if (query.getObserversCount() === 0) {
      await client.invalidateQueries({ queryKey: query.queryKey, exact: true, refetchType: 'none' });
    } else if (conversationId === selectedConversationId) {
      held.unshift(conversationId);
    } else {
      held.push(conversationId);
    }
  }
  for (const conversationId of held) {
    try {
      await catchUpConversation(client, conversationId);
    } catch (error) {
      // The next reconnect, or the reader scrolling, tries again; the other conversations go on.
      console.error('Reconnect catch-up error:', error);
    }
  }
  await client.invalidateQueries({ queryKey: chatKeys.conversations() });
}
