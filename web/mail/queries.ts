import { infiniteQueryOptions, queryOptions, type InfiniteData, type QueryClient } from '@tanstack/react-query';
import { getMailCounts, getMessage, listMessages, type FullMessage, type Mailbox, type MailFilters, type MailPage, type MessageSummary } from './api';

/** A cached message: a summary until the full record has arrived. */
export type CachedMessage = MessageSummary & Partial<Pick<FullMessage, 'body' | 'recipients' | 'attachments' | 'replies' | 'parent'>>;
export const hasFullRecord = (message: CachedMessage): message is FullMessage => Array.isArray(message.recipients);

export const mailKeys = {
  all: () => ['mail'] as const,
  counts: () => ['mail', 'counts'] as const,
  lists: () => ['mail', 'messages'] as const,
  list: (mailbox: Mailbox, filters: MailFilters | null) => ['mail', 'messages', mailbox, filters] as const,
  message: (id: string) => ['mail', 'message', id] as const,
  views: (id: string) => ['mail', 'views', id] as const,
};

export const COUNTS_FRESH_MS = 3000;

export const countsQuery = () =>
  queryOptions({ queryKey: mailKeys.counts(), queryFn: ({ signal }) => getMailCounts(undefined, signal), staleTime: COUNTS_FRESH_MS });

export const messageListQuery = (mailbox: Mailbox, filters: MailFilters | null) =>
  infiniteQueryOptions({
    queryKey: mailKeys.list(mailbox, filters),
    queryFn: ({ pageParam, signal }) => listMessages(mailbox, filters, pageParam, undefined, signal),
    initialPageParam: null as string | null,
    getNextPageParam: (last: MailPage) => last.pageInfo.nextCursor || undefined,
  });

/** One message: the full record, seeded from the list's summary until it arrives. */
export const messageQuery = (id: string) =>
  queryOptions<CachedMessage>({ queryKey: mailKeys.message(id), queryFn: ({ signal }) => getMessage(id, undefined, signal) });

type ListData = InfiniteData<MailPage, string | null>;

/** Puts every listed message that has no detail yet into the detail cache, stale, so opening it shows at once. */
export function seedDetails(client: QueryClient, pages: readonly MailPage[]): void {
  for (const page of pages) {
    for (const item of page.items) {
      const key = mailKeys.message(item.id);
      if (client.getQueryData(key) === undefined) client.setQueryData(key, item, { updatedAt: 0 });
    }
  }
}

/** Merges a partial record into one message's detail and into every cached list holding it. */
export function mergeMessage(client: QueryClient, id: string, changes: Partial<CachedMessage>): void {
  client.setQueryData<CachedMessage>(mailKeys.message(id), (message) => (message ? { ...message, ...changes } : message));
  client.setQueriesData<ListData>({ queryKey: mailKeys.lists() }, (data) => {
    if (!data) return data;
    let changed = false;
    const pages = data.pages.map((page) => {
      if (!page.items.some((item) => item.id === id)) return page;
      changed = true;
      return { ...page, items: page.items.map((item) => (item.id === id ? { ...item, ...changes } : item)) };
    });
    return changed ? { ...data, pages } : data;
  });
}

/** After a state change: the lists and the counts are fetched again. */
export function refetchLists(client: QueryClient): Promise<unknown> {
  return Promise.all([
    client.invalidateQueries({ queryKey: mailKeys.lists() }),
    client.invalidateQueries({ queryKey: mailKeys.counts() }),
  ]);
}

/** The selected message's full record again (after a reply is sent). */
export const refetchMessage = (client: QueryClient, id: string) => client.invalidateQueries({ queryKey: mailKeys.message(id) });
