import { useVirtualizer } from '@tanstack/react-virtual';
import { useEffect, useLayoutEffect, useRef } from 'react';
import type { Message } from '../model';
import { MessageItem, type MessageActions } from './message-item';

const ESTIMATED_ROW_PX = 96;
const LOAD_OLDER_WITHIN_ROWS = 5;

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
}

/**
 * The conversation's messages, oldest at the top. Only the rows in and near view are in the
 * DOM, so a history of any length scrolls with a bounded page; reaching the top loads older
 * messages without moving what the reader is looking at.
 */
export function MessageList({ messages, userId, nameOf, mayPin, readUpTo, actions, hasOlder, loadingOlder, loadOlder }: MessageListProps) {
  const scroller = useRef<HTMLDivElement>(null);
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
  const anchor = useRef<{ firstId: string | undefined; lastId: string | undefined; atBottom: boolean; topId: string | undefined }>({
    firstId: undefined,
    lastId: undefined,
    atBottom: true,
    topId: undefined,
  });
  useLayoutEffect(() => {
    const previous = anchor.current;
    const firstId = messages[0]?.id;
    const lastId = messages[messages.length - 1]?.id;
    if (messages.length > 0) {
      if (previous.firstId === undefined) {
        virtualizer.scrollToIndex(messages.length - 1, { align: 'end' });
      } else if (firstId !== previous.firstId && previous.topId) {
        const index = messages.findIndex((message) => message.id === previous.topId);
        if (index >= 0) virtualizer.scrollToIndex(index, { align: 'start' });
      } else if (lastId !== previous.lastId && previous.atBottom) {
        virtualizer.scrollToIndex(messages.length - 1, { align: 'end' });
      }
    }
    anchor.current = { ...previous, firstId, lastId };
  }, [messages, virtualizer]);

  const firstVisible = items[0]?.index ?? 0;
  useEffect(() => {
    if (messages.length > 0 && firstVisible < LOAD_OLDER_WITHIN_ROWS && hasOlder && !loadingOlder) loadOlder();
  }, [firstVisible, hasOlder, loadingOlder, loadOlder, messages.length]);

  const onScroll = () => {
    const element = scroller.current;
    if (!element) return;
    const top = virtualizer.getVirtualItems().find((item) => item.end > element.scrollTop);
    anchor.current.topId = top ? messages[top.index]?.id : undefined;
    anchor.current.atBottom = element.scrollHeight - element.scrollTop - element.clientHeight < 48;
  };

  return (
    <div ref={scroller} className="chat-scroller" onScroll={onScroll} role="log" aria-label="پیامها" data-testid="message-scroller">
      {loadingOlder && <p className="chat-muted">در حال بارگذاری…</p>}
      <div style={{ height: virtualizer.getTotalSize(), position: 'relative', width: '100%' }}>
        {items.map((item) => {
          const message = messages[item.index]!;
          return (
            <div
              key={item.key}
              data-index={item.index}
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
              />
            </div>
          );
        })}
      </div>
    </div>
  );
}
