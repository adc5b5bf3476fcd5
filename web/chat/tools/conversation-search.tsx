import { keepPreviousData, useInfiniteQuery } from '@tanstack/react-query';
import { useEffect, useMemo, useRef, useState } from 'react';
import { toast } from 'sonner';
import { searchMessages } from '../api';
import { useChatSocket } from '../chat-context';
import { jumpToMessage } from '../jump-to-message';
import type { Message } from '../model';
import { chatKeys } from '../queries';
import { persianNumber } from '../../core/format/persian-number';

export const SEARCH_MIN_LENGTH = 3;
const SEARCH_PAGE_LIMIT = 100;

export const searchQueryOptions = (conversationId: string, query: string) => ({
  queryKey: chatKeys.search(conversationId, query),
  staleTime: 30_000,
  initialPageParam: undefined as string | undefined,
  queryFn: ({ pageParam, signal }: { pageParam: string | undefined; signal: AbortSignal }) =>
    searchMessages({ q: query, conversationId, limit: SEARCH_PAGE_LIMIT, ...(pageParam ? { cursor: pageParam } : {}) }, {}, signal),
  getNextPageParam: (last: { pageInfo: { hasMore: boolean; nextCursor: string | null } }) =>
    last.pageInfo.hasMore && last.pageInfo.nextCursor ? last.pageInfo.nextCursor : undefined,
});

/** Matches of a query in one conversation, newest first; short queries ask nothing. */
export function useConversationSearch(conversationId: string, query: string) {
  const trimmed = query.trim();
  const result = useInfiniteQuery({
    ...searchQueryOptions(conversationId, trimmed),
    enabled: trimmed.length >= SEARCH_MIN_LENGTH,
    placeholderData: keepPreviousData,
  });
  const matches = useMemo<Message[]>(() => result.data?.pages.flatMap((page) => page.items) ?? [], [result.data]);
  return { ...result, matches, active: trimmed.length >= SEARCH_MIN_LENGTH };
}

/** "3/10", "3/10+" while more pages exist, or "یافت نشد". */
export function searchCounter(index: number, count: number, more: boolean): string {
  if (count === 0) return 'یافت نشد';
  return `${persianNumber(index + 1)}/${persianNumber(count)}${more ? '+' : ''}`;
}

/**
 * Searching inside the open conversation: the first match is jumped to; Enter steps to the
 * next older match, Shift+Enter to the newer one, fetching the next page when needed.
 */
export function ConversationSearch({ conversationId }: { conversationId: string }) {
  const chat = useChatSocket();
  const [query, setQuery] = useState('');
  const [index, setIndex] = useState(0);
  const search = useConversationSearch(conversationId, query);
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => input.current?.focus(), []);

  const goTo = (position: number, match: Message) => {
    setIndex(position);
    chat.ui.showSearchMatch({ messageId: match.id, query: query.trim() });
    void jumpToMessage(chat.client, chat.ui, conversationId, match.id, toast.error);
  };
  const show = (position: number) => {
    const match = search.matches[position];
    if (match) goTo(position, match);
  };
  const firstId = search.active && !search.isPlaceholderData ? search.matches[0]?.id : undefined;
  useEffect(() => {
    if (firstId) show(0);
    // A new first match (a new query answered) starts the walk again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [firstId]);

  const older = async () => {
    if (index + 1 < search.matches.length) return show(index + 1);
    if (!search.hasNextPage) return;
    const next = await search.fetchNextPage();
    const all = next.data?.pages.flatMap((page) => page.items) ?? [];
    if (all[index + 1]) goTo(index + 1, all[index + 1]!);
  };
  const newer = () => {
    if (index > 0) show(index - 1);
  };
  const close = () => chat.ui.setSearchOpen(false);

  return (
    <div className="chat-search-bar" role="search">
      <input
        ref={input}
        type="search"
        aria-label="جستجو در پیام‌ها"
        placeholder="جستجو در پیام‌ها..."
        value={query}
        onChange={(event) => {
          setQuery(event.target.value);
          setIndex(0);
          chat.ui.showSearchMatch(null);
        }}
        onKeyDown={(event) => {
          if (event.key === 'Escape') {
            event.preventDefault();
            close();
          } else if (event.key === 'Enter') {
            event.preventDefault();
            if (event.shiftKey) newer();
            else void older();
          }
        }}
      />
      <span className="chat-search-counter" role="status">
        {search.active && (search.isFetching && search.matches.length === 0 ? <span className="spinner" aria-label="در حال جستجو" /> : searchCounter(index, search.matches.length, search.hasNextPage))}
      </span>
      <button type="button" onClick={() => void older()} disabled={!search.active}>
        پیام قبلی
      </button>
      <button type="button" onClick={newer} disabled={!search.active || index === 0}>
        پیام بعدی
      </button>
      <button type="button" onClick={close}>
        بستن جستجو
      </button>
    </div>
  );
}
