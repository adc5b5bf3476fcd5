import { useInfiniteQuery, useQueryClient } from '@tanstack/react-query';
import { AlarmClock, Bookmark, CornerUpLeft, Lock } from 'lucide-react';
import { useEffect, useMemo, type UIEvent } from 'react';
import type { Mailbox, MailFilters, MessageSummary } from './api';
import {
  displaySubject,
  emptyText,
  failureMessage,
  persianNumber,
  reminderTimeText,
  repeatLabel,
  rowDateText,
  snippetOf,
} from './model';
import { PersonAvatar } from './person-avatar';
import { messageListQuery, seedDetails } from './queries';

/** Loads the next page once the reader is within the last fifth of the list. */
export const nearBottom = (element: Pick<HTMLElement, 'scrollTop' | 'clientHeight' | 'scrollHeight'>) =>
  element.scrollTop + element.clientHeight >= element.scrollHeight * 0.8;

function Placeholders({ count }: { count: number }) {
  return (
    <>
      {Array.from({ length: count }, (_, index) => (
        <li key={index} className="mail-row mail-row-placeholder" aria-hidden="true">
          <div className="skeleton" style={{ width: '40%' }} />
          <div className="skeleton" style={{ width: '75%' }} />
          <div className="skeleton" />
        </li>
      ))}
    </>
  );
}

export function reminderTitle(message: Pick<MessageSummary, 'remindAt' | 'remindRepeat'>): string {
  const at = message.remindAt ? new Date(message.remindAt) : null;
  const when = at && !Number.isNaN(at.getTime()) ? reminderTimeText(at) : '';
  return ['یادآور فعال', when, repeatLabel(message.remindRepeat)].filter(Boolean).join('\n');
}

/** One row: who, marks, date, subject and the start of the text. */
export function MessageRow({
  message,
  mailbox,
  selected,
  now,
  onSelect,
}: {
  message: MessageSummary;
  mailbox: Mailbox;
  selected: boolean;
  now: Date;
  onSelect(id: string): void;
}) {
  const subject = displaySubject(message.subject);
  const outgoing = mailbox === 'sent' || mailbox === 'draft';
  const senderName = message.sender?.fullName?.trim() || 'ناشناس';
  const recipients = message.recipientCount ?? 0;
  const unread = !outgoing && !message.read;
  return (
    <li className="mail-row-item">
      <button
        type="button"
        className={`mail-row ${unread ? 'unread' : ''}`}
        aria-current={selected ? 'true' : undefined}
        onClick={() => onSelect(message.id)}
      >
        <span className="mail-row-top">
          {outgoing ? (
            <span className="mail-row-who">{recipients > 0 ? `${persianNumber(recipients)} گیرنده` : '—'}</span>
          ) : (
            <span className="mail-row-who">
              <PersonAvatar id={message.sender?.id ?? message.id} name={senderName} url={message.sender?.avatarUrl ?? null} size={28} />
              <span className="mail-row-name">{senderName}</span>
              {unread && <span className="mail-unread-dot" role="img" aria-label="خوانده نشده" />}
            </span>
          )}
          <span className="mail-row-marks">
            {message.remindAt && (
              <span className="mail-mark" title={reminderTitle(message)} role="img" aria-label={reminderTitle(message)}>
                <AlarmClock size={14} aria-hidden />
              </span>
            )}
            {message.bookmarked && (
              <span className="mail-mark" role="img" aria-label="بوکمارک شده">
                <Bookmark size={14} aria-hidden fill="currentColor" />
              </span>
            )}
            <time dateTime={message.createdAt}>{rowDateText(new Date(message.createdAt), now)}</time>
          </span>
        </span>
        <span className="mail-row-subject">
          {message.isEncrypted && <Lock size={14} aria-label="رمزنگاری شده" />}
          {subject.isReply && <CornerUpLeft size={14} aria-label="پاسخ" />}
          <span>{subject.text}</span>
        </span>
        <span className="mail-row-snippet">{message.isEncrypted ? 'پیام رمزنگاری شده' : snippetOf(message.snippet)}</span>
      </button>
    </li>
  );
}

/** The endless list of one mailbox under the filters, 20 at a time. */
export function MessageList({
  mailbox,
  filters,
  selectedId,
  onSelect,
}: {
  mailbox: Mailbox;
  filters: MailFilters | null;
  selectedId: string | null;
  onSelect(id: string): void;
}) {
  const client = useQueryClient();
  const list = useInfiniteQuery(messageListQuery(mailbox, filters));
  const pages = list.data?.pages;
  useEffect(() => {
    if (pages) seedDetails(client, pages);
  }, [client, pages]);
  const items = useMemo(() => pages?.flatMap((page) => page.items) ?? [], [pages]);
  const now = new Date();

  const onScroll = (event: UIEvent<HTMLElement>) => {
    if (list.hasNextPage && !list.isFetchingNextPage && nearBottom(event.currentTarget)) void list.fetchNextPage();
  };

  let body: React.ReactNode;
  if (list.isPending) body = <Placeholders count={5} />;
  else if (list.isError && items.length === 0)
    body = (
      <li className="mail-list-note" role="alert">
        {failureMessage(list.error, 'خطا در دریافت پیام‌ها')}
      </li>
    );
  else if (items.length === 0) body = <li className="mail-list-note">{emptyText(mailbox)}</li>;
  else
    body = (
      <>
        {items.map((message) => (
          <MessageRow key={message.id} message={message} mailbox={mailbox} selected={message.id === selectedId} now={now} onSelect={onSelect} />
        ))}
        {list.isFetchingNextPage && <Placeholders count={3} />}
      </>
    );

  return (
    <ul className="mail-list" aria-label="فهرست پیام‌ها" aria-busy={list.isFetching} onScroll={onScroll}>
      {body}
    </ul>
  );
}
