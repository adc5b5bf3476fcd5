import { useQuery } from '@tanstack/react-query';
import { ArrowRight, Check, ChevronDown, CornerUpRight, Dot, Reply } from 'lucide-react';
import { lazy, Suspense, useMemo, useState, type ReactNode } from 'react';
import { sanitizeMessageHtml } from '../core/html/sanitize';
import { useAuth } from '../core/session/auth-provider';
import type { Mailbox, MailRecipient, MessageSummary } from './api';
import { AttachmentList } from './attachment-list';
import { LoadFailure } from './load-failure';
import { EncryptedBody, type BodyCrypto } from './encrypted-body';
import { MessageToolbar } from './message-toolbar';
import { displaySubject, headerDateText, MAILBOX_LABELS, persianNumber, snippetOf } from './model';
import { PersonAvatar } from './person-avatar';
import { hasFullRecord, messageQuery, type CachedMessage } from './queries';
import { useReadMarking } from './use-read-marking';

const InlineReply = lazy(() => import('./compose/inline-reply').then((module) => ({ default: module.InlineReply })));

type ReplyMode = 'reply' | 'reply-all';

function RecipientRow({ label, recipients }: { label: string; recipients: readonly MailRecipient[] }) {
  if (recipients.length === 0) return null;
  return (
    <div className="mail-recipients">
      <span className="mail-muted">{label}</span>
      <ul>
        {recipients.map((recipient) => {
          const state = recipient.read ? 'خوانده شده' : 'خوانده نشده';
          return (
            <li key={recipient.userId} className={recipient.read ? 'read' : undefined}>
              {recipient.user?.fullName?.trim() || 'ناشناس'}
              <span className="mail-read-mark" role="img" aria-label={state} title={state}>
                {recipient.read ? <Check size={14} aria-hidden /> : <Dot size={14} aria-hidden />}
              </span>
            </li>
          );
        })}
      </ul>
    </div>
  );
}

function Replies({ replies, onSelect }: { replies: readonly MessageSummary[]; onSelect(id: string): void }) {
  const [open, setOpen] = useState(true);
  if (replies.length === 0) return null;
  return (
    <section className="mail-replies">
      <button type="button" className="mail-replies-toggle" aria-expanded={open} onClick={() => setOpen((value) => !value)}>
        <ChevronDown size={16} aria-hidden className={open ? undefined : 'mail-rotated'} />
        پاسخ‌ها <span className="mail-muted">({persianNumber(replies.length)})</span>
      </button>
      {open && (
        <ul>
          {replies.map((reply) => {
            const name = reply.sender?.fullName?.trim() || 'ناشناس';
            return (
              <li key={reply.id}>
                <button type="button" className="mail-reply-item" onClick={() => onSelect(reply.id)}>
                  <PersonAvatar id={reply.sender?.id ?? reply.id} name={name} url={reply.sender?.avatarUrl ?? null} size={28} />
                  <span className="mail-reply-text">
                    <span className="mail-reply-top">
                      <strong>{name}</strong>
                      <time dateTime={reply.createdAt}>{headerDateText(new Date(reply.createdAt))}</time>
                    </span>
                    <span>{displaySubject(reply.subject).text}</span>
                    <span className="mail-muted">{reply.isEncrypted ? 'پیام رمزنگاری شده' : snippetOf(reply.snippet)}</span>
                  </span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}

function ViewPlaceholder() {
  return (
    <div className="mail-view-placeholder" aria-hidden="true">
      <div className="skeleton" style={{ width: '50%', height: '1.3rem' }} />
      <div className="skeleton" style={{ width: '30%' }} />
      <div className="skeleton" />
      <div className="skeleton" />
      <div className="skeleton" style={{ width: '70%' }} />
    </div>
  );
}

function Body({ message, crypto, failure }: { message: CachedMessage; crypto: BodyCrypto; failure: ReactNode }) {
  const html = useMemo(() => (message.isEncrypted || message.body === undefined ? '' : sanitizeMessageHtml(message.body)), [message.body, message.isEncrypted]);
  if (message.body === undefined) return failure ?? <ViewPlaceholder />;
  if (message.isEncrypted) return <EncryptedBody body={message.body} crypto={crypto} />;
  return <div className="mail-body" dangerouslySetInnerHTML={{ __html: html }} />;
}

/** One message: header, toolbar, recipients with read marks, body, attachments and replies. */
export function MessageView({
  id,
  mailbox,
  crypto,
  narrow,
  onSelect,
  onLeave,
  onBack,
}: {
  id: string;
  mailbox: Mailbox;
  crypto: BodyCrypto;
  narrow: boolean;
  onSelect(id: string | null): void;
  /** The message left the mailbox: the selection goes, if it is still this message. */
  onLeave(id: string): void;
  onBack(): void;
}) {
  const { user } = useAuth();
  const query = useQuery(messageQuery(id));
  const message = query.data;
  // Each opening starts a fresh form.
  const [reply, setReply] = useState<{ mode: ReplyMode; opening: number } | null>(null);
  const openReply = (mode: ReplyMode) => setReply((current) => ({ mode, opening: (current?.opening ?? 0) + 1 }));
  useReadMarking(id, message, query.isFetching);

  const back = narrow && (
    <button type="button" className="btn mail-back" onClick={onBack}>
      <ArrowRight size={16} aria-hidden />
      {MAILBOX_LABELS[mailbox]}
    </button>
  );
  if (!message) {
    return (
      <article className="mail-view">
        {back}
        {query.isError ? (
          <LoadFailure error={query.error} fallback="خطا در دریافت پیام" onRetry={() => void query.refetch()} />
        ) : (
          <ViewPlaceholder />
        )}
      </article>
    );
  }
  const own = user !== null && message.sender?.id === user.id;
  const showSender = !(own && mailbox !== 'inbox');
  const senderName = message.sender?.fullName?.trim() || 'ناشناس';
  const subject = displaySubject(message.subject);
  const visible = (message.recipients ?? []).filter((recipient) => recipient.recipientType !== 'bcc');
  return (
    <article className="mail-view" aria-label={subject.text}>
      <div className="mail-view-top">
        {back}
        <MessageToolbar message={message} mailbox={mailbox} own={own} onLeave={() => onLeave(message.id)} onReply={openReply} />
      </div>
      <header className="mail-view-header">
        <h2 dir="auto">{subject.text}</h2>
        <div className="mail-view-meta">
          {showSender && (
            <span className="mail-person">
              <PersonAvatar id={message.sender?.id ?? message.id} name={senderName} url={message.sender?.avatarUrl ?? null} />
              <strong>{senderName}</strong>
            </span>
          )}
          <time dateTime={message.createdAt}>{headerDateText(new Date(message.createdAt))}</time>
          {hasFullRecord(message) && message.parent && (
            <button type="button" className="btn" title="رفتن به پیام اصلی" onClick={() => onSelect(message.parent!.id)}>
              <CornerUpRight size={16} aria-hidden />
              پیام اصلی
            </button>
          )}
        </div>
        <RecipientRow label="به:" recipients={visible.filter((recipient) => recipient.recipientType === 'to')} />
        <RecipientRow label="رونوشت:" recipients={visible.filter((recipient) => recipient.recipientType === 'cc')} />
      </header>
      <Body
        message={message}
        crypto={crypto}
        failure={query.isError ? <LoadFailure error={query.error} fallback="خطا در دریافت پیام" onRetry={() => void query.refetch()} /> : null}
      />
      {hasFullRecord(message) && <AttachmentList attachments={message.attachments} />}
      {hasFullRecord(message) && <Replies replies={message.replies} onSelect={onSelect} />}
      {hasFullRecord(message) && mailbox !== 'archived' && mailbox !== 'deleted' &&
        (reply ? (
          <Suspense fallback={<ViewPlaceholder />}>
            <InlineReply key={reply.opening} message={message} mode={reply.mode} onClose={() => setReply(null)} />
          </Suspense>
        ) : (
          <button type="button" className="btn mail-reply compose-reply-open" onClick={() => openReply('reply')}>
            <Reply size={16} aria-hidden />
            ثبت پاسخ
          </button>
        ))}
    </article>
  );
}
