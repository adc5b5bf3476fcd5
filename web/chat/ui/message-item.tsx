import { AlertTriangle, Check, CheckCheck, Clock, Loader, Pin } from 'lucide-react';
import { memo, useMemo } from 'react';
import { drawEmojiInHtml, EmojiText } from '../../core/emoji';
import { AttachmentGallery } from '../attachments/attachment-gallery';
import { DownloadFilesAction } from '../attachments/download-action';
import { SaveToDriveAction } from '../attachments/save-to-drive';
import type { Message } from '../model';
import { aggregateReactions, messagePreview } from '../presentation';
import { sanitizeMessageHtml } from '../../core/html/sanitize';
import { markQueryInHtml } from '../search-marks';
import { copySnippetOnClick } from './copy-snippet';
import { mentionedPersonOf, type MentionedPerson } from './person-card';

export const QUICK_REACTIONS = ['👍', '❤️', '😂'] as const;

export interface MessageActions {
  react(message: Message, emoji: string): void;
  reply(message: Message): void;
  edit(message: Message): void;
  remove(message: Message): void;
  pin(message: Message): void;
  retry(message: Message): void;
  discard(message: Message): void;
  /** Forward, save and multi-select, offered where the conversation tools are present. */
  forward?(message: Message): void;
  save?(message: Message): void;
  select?(message: Message): void;
  isSelected?(messageId: string): boolean;
  /** A mention in the message was clicked. */
  showPerson?(person: MentionedPerson): void;
}

/** Who a forwarded message came from: its first sender, else the conversation it came from. */
export const forwardOrigin = (origin: NonNullable<Message['forwardedFrom']>): string =>
  origin.user?.fullName?.trim() || origin.name?.trim() || 'کاربر';

const STATUS_MARKS = {
  pending: { Icon: Clock, label: 'در صف ارسال' },
  sending: { Icon: Loader, label: 'در حال ارسال' },
  failed: { Icon: AlertTriangle, label: 'ارسال ناموفق' },
} as const;

/** One message: sender, sanitized body, reactions, status mark and the actions open to the person. */
export const MessageItem = memo(function MessageItem({
  message,
  userId,
  senderName,
  mayPin,
  readByOthers,
  actions,
  markedQuery,
}: {
  message: Message;
  userId: string;
  senderName: string;
  mayPin: boolean;
  readByOthers: boolean;
  actions: MessageActions;
  /** Words of a search to mark in the body. */
  markedQuery?: string;
}) {
  const html = useMemo(() => {
    const safe = sanitizeMessageHtml(message.content);
    return drawEmojiInHtml(markedQuery ? markQueryInHtml(safe, markedQuery) : safe);
  }, [message.content, markedQuery]);
  const own = message.senderId === userId;
  const mark = message._status ? STATUS_MARKS[message._status] : null;
  const selected = actions.isSelected?.(message.id) ?? false;
  return (
    <article
      className={`chat-message ${own ? 'own' : ''} ${selected ? 'selected' : ''}`}
      data-message-id={message.id}
      aria-label={`پیام ${senderName}`}
    >
      <header className="chat-message-sender">
        {senderName}
        {message.isPinned && (
          <span className="chat-pinned-mark" role="img" aria-label="پینشده" title="پینشده">
            <Pin size={14} aria-hidden />
          </span>
        )}
      </header>
      {message.forwardedFrom && (
        <p className="chat-forwarded-from">{`هدایتشده از ${forwardOrigin(message.forwardedFrom)}`}</p>
      )}
      {message.replyTo && (
        <blockquote className="chat-reply-quote">
          <EmojiText text={messagePreview(message.replyTo)} size={16} />
        </blockquote>
      )}
      <div
        className="chat-message-body"
        onClick={(event) => {
          copySnippetOnClick(event);
          const person = mentionedPersonOf(event.target);
          if (person) actions.showPerson?.(person);
        }}
        dangerouslySetInnerHTML={{ __html: html }}
      />
      <AttachmentGallery message={message} />
      {mark && (
        <span className={`chat-status chat-status-${message._status}`} role="status" aria-label={mark.label} title={mark.label}>
          <mark.Icon size={14} aria-hidden />
        </span>
      )}
      {own && !message._status && (
        <span className="chat-receipt" aria-label={readByOthers ? 'خوانده شده' : 'ارسال شده'} title={readByOthers ? 'خوانده شده' : 'ارسال شده'}>
          {readByOthers ? <CheckCheck size={14} aria-hidden /> : <Check size={14} aria-hidden />}
        </span>
      )}
      {message._status === 'failed' && (
        <span className="chat-failed-actions">
          <button type="button" onClick={() => actions.retry(message)}>
            تلاش مجدد
          </button>
          <button type="button" onClick={() => actions.discard(message)}>
            حذف
          </button>
        </span>
      )}
      <div className="chat-reactions">
        {aggregateReactions(message, userId).map((group) => (
          <button
            key={group.emoji}
            type="button"
            aria-pressed={group.reacted}
            onClick={() => actions.react(message, group.emoji)}
            className="chat-reaction"
          >
            <EmojiText text={group.emoji} /> {group.count}
          </button>
        ))}
      </div>
      <div className="chat-message-tools">
        {QUICK_REACTIONS.map((emoji) => (
          <button key={emoji} type="button" aria-label={`واکنش ${emoji}`} onClick={() => actions.react(message, emoji)}>
            <EmojiText text={emoji} />
          </button>
        ))}
        {!message._status && (
          <button type="button" onClick={() => actions.reply(message)}>
            پاسخ
          </button>
        )}
        {own && (
          <>
            <button type="button" onClick={() => actions.edit(message)}>
              ویرایش
            </button>
            <button type="button" onClick={() => actions.remove(message)}>
              حذف پیام
            </button>
          </>
        )}
        {mayPin && (
          <button type="button" onClick={() => actions.pin(message)}>
            {message.isPinned ? 'برداشتن پین' : 'پین'}
          </button>
        )}
        {!message._status && actions.forward && (
          <button type="button" onClick={() => actions.forward!(message)}>
            هدایت
          </button>
        )}
        {!message._status && <DownloadFilesAction message={message} />}
        {!message._status && <SaveToDriveAction message={message} />}
        {!message._status && actions.save && (
          <button type="button" onClick={() => actions.save!(message)}>
            ذخیره
          </button>
        )}
        {!message._status && actions.select && (
          <button type="button" aria-pressed={selected} onClick={() => actions.select!(message)}>
            انتخاب
          </button>
        )}
      </div>
    </article>
  );
});
