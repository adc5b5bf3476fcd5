import type { QueryClient } from '@tanstack/react-query';
import { hasMessage } from './message-cache';
import type { MessagePage } from './model';
import { chatKeys, fetchMessagesPage, type MessagesData } from './queries';

const MAX_CATCH_UP_PAGES = 5;

function newestLoaded(data: MessagesData): { id: string; createdAt: string } | null {
  let newest: { id: string; createdAt: string } | null = null;
  for (const page of data.pages) for (const item of page.items) if (!newest || item.createdAt > newest.createdAt) newest = item;
  return newest;
}

/**
 * After a reconnect: messages of the open conversation that arrived meanwhile are fetched
 * forwards from the newest loaded one (at most five pages) and put in front, then the list is
 * refreshed.
 */
export async function catchUpAfterReconnect(client: QueryClient, openConversationId: string | null): Promise<void> {
  if (openConversationId) {
    const key = chatKeys.messages(openConversationId);
    const data = client.getQueryData<MessagesData>(key);
    const start = data ? newestLoaded(data) : null;
    if (!data || !start) {
      await client.invalidateQueries({ queryKey: key });
    } else {
      let cursor = start.id;
      for (let round = 0; round < MAX_CATCH_UP_PAGES; round += 1) {
        const page = await fetchMessagesPage(openConversationId, { kind: 'newer', cursor });
        const current = client.getQueryData<MessagesData>(key);
        if (!current) break;
        const fresh = page.items.filter((item) => !hasMessage(current, item.id));
        if (fresh.length > 0) {
          const caughtUp: MessagePage = { items: fresh, pageInfo: { nextCursor: null, hasMore: false }, anchor: current.pages[0]?.anchor ?? 'tail' };
          client.setQueryData<MessagesData>(key, { pages: [caughtUp, ...current.pages], pageParams: [current.pageParams[0]!, ...current.pageParams] });
        }
        const newest = page.items[0]?.id;
        if (page.items.length === 0 || !newest || newest === cursor || !page.pageInfo.hasMore) break;
        cursor = newest;
      }
    }
  }
  await client.invalidateQueries({ queryKey: chatKeys.conversations() });
}
