import { useQuery } from '@tanstack/react-query';
import { useEffect, useRef } from 'react';
import { totalUnread, unreadTitlePrefix } from '../presentation';
import { conversationsQuery, flattenConversations } from '../queries';

const FALLBACK_TITLE = 'BraxoDesk';

/** Prefixes the window title with the total unread count while it is positive. */
export function UnreadTitle() {
  const { data } = useQuery({ ...conversationsQuery(), select: (pages) => totalUnread(flattenConversations(pages)) });
  const plainTitle = useRef<string | null>(null);
  useEffect(() => {
    if (plainTitle.current === null) plainTitle.current = document.title.replace(/^\([^)]*\) /, '') || FALLBACK_TITLE;
    document.title = `${unreadTitlePrefix(data ?? 0)}${plainTitle.current}`;
  }, [data]);
  useEffect(
    () => () => {
      if (plainTitle.current !== null) document.title = plainTitle.current;
    },
    [],
  );
  return null;
}
