import { useQuery } from '@tanstack/react-query';
import { useEffect, useRef } from 'react';
import { totalUnread, unreadTitlePrefix } from '../presentation';
import { isDesktopEnvironment } from '../../core/host/host-bridge';
import { conversationsQuery, flattenConversations } from '../queries';
import { publishUnreadBadge } from './unread-badge';

const FALLBACK_TITLE = 'BraxoDesk';

/** Unread chat messages over all conversations of the active organization. */
export function useTotalUnread(): number {
  const { data } = useQuery({ ...conversationsQuery(), select: (pages) => totalUnread(flattenConversations(pages)) });
  return data ?? 0;
}

/**
 * Prefixes the window title with the total unread count while it is positive; on the desktop
 * the dock badge and the window's overlay icon show it too.
 */
export function UnreadTitle() {
  const data = useTotalUnread();
  const plainTitle = useRef<string | null>(null);
  useEffect(() => {
    if (plainTitle.current === null) plainTitle.current = document.title.replace(/^\([^)]*\) /, '') || FALLBACK_TITLE;
    document.title = `${unreadTitlePrefix(data)}${plainTitle.current}`;
    // A host without a dock or overlay icon answers with an error; the title is enough there.
    if (isDesktopEnvironment()) void publishUnreadBadge(data).catch(() => {});
  }, [data]);
  useEffect(
    () => () => {
      if (plainTitle.current !== null) document.title = plainTitle.current;
      if (isDesktopEnvironment()) void publishUnreadBadge(0).catch(() => {});
    },
    [],
  );
  return null;
}
