import { ArrowDown } from 'lucide-react';
import { useVirtualizer } from '@tanstack/react-virtual';
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { JUMP_HIGHLIGHT_MS } from '../jump-to-message';
import type { SearchMatch } from '../chat-ui-state';
import type { Message } from '../model';
import { dayKey, daySeparatorLabel } from '../presentation';
import { MessageContextMenu, MessageItem, messageMenuItems, type MessageActions, type MessagePlacement } from './message-item';

const ESTIMATED_ROW_PX = 96;
const LOAD_OLDER_WITHIN_ROWS = 5;
/** Within this many pixels of the end the view counts as at the bottom, and follows new messages. */
export const AT_BOTTOM_PX = 100;

/**
 * Where each message sits: a date separator before the first of each day, and sender groups
 * that break when the sender changes, at a system line, at a new day, or at the first message
 * of a fetched page.
 */
export function messagePlacements(
  messages: readonly Message[],
  options: { groupBreaks: ReadonlySet<string>; showAvatar: boolean; nameOfUser(id: string): string; now: Date },
): MessagePlacement[] {
  return messages.map((message, index) => {
    const previous = messages[index - 1];
    const newDay = !previous || dayKey(previous.createdAt) !== dayKey(message.createdAt);
    const groupStart =
      newDay || previous.senderId !== message.senderId || previous.kind !== 'user' || message.kind !== 'user' || options.groupBreaks.has(message.id);
    return {
      daySeparator: newDay ? daySeparatorLabel(message.createdAt, options.now) : null,
      groupStart,
      showAvatar: options.showAvatar,
      nameOfUser: options.nameOfUser,
    };
  });
}

function isJustSentHere(message: Message | undefined, userId: string): boolean {
  return message !== undefined && message.senderId === userId && message._status !== undefined;
}

function isRowOnScreen(row: { start: number; end: number }, scrollTop: number, viewHeight: number): boolean {
  return row.start < scrollTop + viewHeight && row.end > scrollTop;
}

export interface MessageListProps {
  messages: readonly Message[];
  userId: string;
  nameOf(message: Message): string;
  mayPin: boolean;
  /** Index of the newest message some other member has read, or -1. */
  readUpTo: number;
  actions: MessageActions;
  hasOlder: boolean;
  loadingOlder: boolean;
  loadOlder(): void;
  /** Whether the loaded messages reach the newest one; after a jump they may not. */
  atPresent: boolean;
  hasNewer: boolean;
  loadingNewer: boolean;
  loadNewer(): void;
  /** Back to the newest messages: reloads them when the loaded window does not reach them. */
  jumpToLatest(): void;
  /** A message to bring into view and highlight; `targetShown` is called once it is. */
  scrollTarget: string | null;
  targetShown(): void;
  /** The search result being looked at: its row is marked and the query inside it. */
  searchMatch?: SearchMatch | null;
  /** Messages that start a fetched page: a sender group breaks there. */
  groupBreaks?: ReadonlySet<string>;
  /** Avatars beside sender groups (not in direct conversations). */
  showAvatars?: boolean;
  nameOfUser?(id: string): string;
}

const NO_BREAKS: ReadonlySet<string> = new Set();
const UNKNOWN = () => 'کاربر';

/**
 * The conversation's messages, oldest at the top. Only the rows in and near view are in the
 * DOM, so a history of any length scrolls with a bounded page; reaching the top loads older
 * messages without moving what the reader is looking at.
 */
export function MessageList({
  messages,
  userId,
  nameOf,
  mayPin,
  readUpTo,
  actions,
  hasOlder,
  loadingOlder,
  loadOlder,
  atPresent,
  hasNewer,
  loadingNewer,
  loadNewer,
  jumpToLatest,
  scrollTarget,
  targetShown,
  searchMatch,
  groupBreaks = NO_BREAKS,
  showAvatars = false,
  nameOfUser = UNKNOWN,
}: MessageListProps) {
  const placements = useMemo(
    () => messagePlacements(messages, { groupBreaks, showAvatar: showAvatars, nameOfUser, now: new Date() }),
    [messages, groupBreaks, showAvatars, nameOfUser],
  );
  const scroller = useRef<HTMLDivElement>(null);
  const menuFor = (messageId: string) => {
    const message = messages.find((item) => item.id === messageId);
    return message && message.kind === 'user' ? messageMenuItems(message, userId, mayPin, actions) : [];
  };
  const virtualizer = useVirtualizer({
    count: messages.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => ESTIMATED_ROW_PX,
    overscan: 6,
    // Rendering inside the scroll event blocks the frame; the next frame is soon enough.
    useFlushSync: false,
    getItemKey: (index) => messages[index]!.id,
  });
  const items = virtualizer.getVirtualItems();

  // Keep the reader's place: the top message before older ones came stays where it was, and
  // the view follows new messages only while it sits at the bottom.
  const anchor = useRef<{
    firstId: string | undefined;
    lastId: string | undefined;
    atBottom: boolean;
    /** The reader asked for the latest messages, which are still loading. */
    awaitingLatest: boolean;
  }>({ firstId: undefined, lastId: undefined, atBottom: true, awaitingLatest: false });
  const [atBottom, setAtBottom] = useState(true);
  useLayoutEffect(() => {
    const previous = anchor.current;
    const firstId = messages[0]?.id;
    const lastId = messages[messages.length - 1]?.id;
    // A jump places the view itself.
    if (messages.length > 0 && !scrollTarget) {
      if (previous.firstId === undefined || (previous.awaitingLatest && atPresent)) {
        previous.awaitingLatest = false;
        previous.atBottom = true;
        virtualizer.scrollToIndex(messages.length - 1, { align: 'end' });
      } else if (firstId !== previous.firstId) {
        // Older messages came in above: move down by exactly their height, one write, instead
        // of asking the virtualizer to find the old top row again, which lays out repeatedly.
        const added = messages.findIndex((message) => message.id === previous.firstId);
        const element = scroller.current;
        if (added > 0 && element) element.scrollTop += virtualizer.measurementsCache[added]?.start ?? added * ESTIMATED_ROW_PX;
      } else if (lastId !== previous.lastId && atPresent && (previous.atBottom || isJustSentHere(messages[messages.length - 1], userId))) {
        // New messages are followed while the reader is at the bottom; one the reader just sent
        // is always brought into view.
        previous.atBottom = true;
        virtualizer.scrollToIndex(messages.length - 1, { align: 'end' });
      }
    }
    anchor.current = { ...previous, firstId, lastId };
  }, [messages, virtualizer, scrollTarget, atPresent, userId]);

  // A jump scrolls once to its message; it is done, and loading on scroll resumes, only when
  // the message is among the rows on screen, so rows seen in passing never load pages.
  const [highlighted, setHighlighted] = useState<string | null>(null);
  const scrolledFor = useRef<string | null>(null);
  const targetIndex = scrollTarget ? messages.findIndex((message) => message.id === scrollTarget) : -1;
  const targetOnScreen = targetIndex >= 0 && items.some((item) => item.index === targetIndex && isRowOnScreen(item, virtualizer.scrollOffset ?? 0, scroller.current?.clientHeight ?? 0));
  useEffect(() => {
    if (!scrollTarget || targetIndex < 0) return;
    if (targetOnScreen) {
      scrolledFor.current = null;
      setHighlighted(scrollTarget);
      targetShown();
    } else if (scrolledFor.current !== scrollTarget) {
      scrolledFor.current = scrollTarget;
      anchor.current.atBottom = false;
      virtualizer.scrollToIndex(targetIndex, { align: 'center' });
    }
  });
  useEffect(() => {
    if (!highlighted) return;
    const timer = setTimeout(() => setHighlighted(null), JUMP_HIGHLIGHT_MS);
    return () => clearTimeout(timer);
  }, [highlighted]);

  const firstVisible = items[0]?.index ?? 0;
  const lastVisible = items[items.length - 1]?.index ?? 0;
  // Until the first scroll the view has not reached its starting place (the newest message),
  // and the top rows it shows for a moment must not load older pages.
  const scrolled = useRef(false);
  useEffect(() => {
    const element = scroller.current;
    if (scrollTarget || messages.length === 0 || !element) return;
    if (!scrolled.current && element.scrollHeight > element.clientHeight) return;
    if (firstVisible < LOAD_OLDER_WITHIN_ROWS && hasOlder && !loadingOlder) loadOlder();
    if (lastVisible >= messages.length - LOAD_OLDER_WITHIN_ROWS && hasNewer && !loadingNewer) loadNewer();
  }, [scrollTarget, firstVisible, lastVisible, hasOlder, loadingOlder, loadOlder, hasNewer, loadingNewer, loadNewer, messages.length]);

  const onScroll = () => {
    const element = scroller.current;
    if (!element) return;
    scrolled.current = true;
    anchor.current.atBottom = element.scrollHeight - element.scrollTop - element.clientHeight <= AT_BOTTOM_PX;
    setAtBottom(anchor.current.atBottom);
  };

  const toLatest = () => {
    anchor.current.atBottom = true;
    setAtBottom(true);
    if (atPresent) {
      virtualizer.scrollToIndex(messages.length - 1, { align: 'end' });
    } else {
      anchor.current.awaitingLatest = true;
      jumpToLatest();
    }
  };

  return (
    <div className="chat-scroller-frame">
      <MessageContextMenu itemsFor={menuFor}>
        <div ref={scroller} className="chat-scroller" onScroll={onScroll} role="log" aria-label="پیام‌ها" data-testid="message-scroller">
          {loadingOlder && <p className="chat-muted">در حال بارگذاری…</p>}
          <div style={{ height: virtualizer.getTotalSize(), position: 'relative', width: '100%' }}>
            {items.map((item) => {
              const message = messages[item.index]!;
              const isSearchMatch = searchMatch?.messageId === message.id;
              return (
                <div
                  key={item.key}
                  data-index={item.index}
                  className={`chat-row${message.id === highlighted ? ' chat-row-highlighted' : ''}${isSearchMatch ? ' chat-row-search-match' : ''}`}
                  ref={virtualizer.measureElement}
                  style={{ position: 'absolute', top: 0, insetInlineStart: 0, width: '100%', transform: `translateY(${item.start}px)` }}
                >
                  <MessageItem
                    message={message}
                    userId={userId}
                    senderName={nameOf(message)}
                    mayPin={mayPin}
                    readByOthers={item.index <= readUpTo}
                    actions={actions}
                    markedQuery={isSearchMatch ? searchMatch.query : undefined}
                    placement={placements[item.index]}
                  />
                </div>
              );
            })}
          </div>
          {loadingNewer ? (
            <p className="chat-muted">در حال بارگذاری…</p>
          ) : (
            hasNewer && (
              <button type="button" className="chat-load-newer" onClick={loadNewer}>
                نمایش پیام‌های تازه‌تر
              </button>
            )
          )}
        </div>
      </MessageContextMenu>
      {(!atPresent || !atBottom) && messages.length > 0 && (
        <button type="button" className="chat-to-latest" onClick={toLatest} aria-label="رفتن به آخرین پیام" title="رفتن به آخرین پیام">
          <ArrowDown size={18} aria-hidden />
        </button>
      )}
    </div>
  );
}
