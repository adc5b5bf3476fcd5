import * as ContextMenu from '@radix-ui/react-context-menu';
import { AlertTriangle, Check, CheckCheck, Clock, Loader, Pin } from 'lucide-react';
import { memo, useMemo, useState, type ReactNode } from 'react';
import { toast } from 'sonner';
import { AttachmentGallery } from '../attachments/attachment-gallery';
import { SaveToDriveAction } from '../attachments/save-to-drive';
import type { Message } from '../model';
import { attachmentsOf } from '../attachments/model';
import { downloadAttachments, isDownloadable } from '../attachments/downloads';
import { aggregateReactions, callSystemText, hasText, isEditedMessage, isLoneEmojiMessage, messagePreview, plainText, reactionOf, reactionPeople } from '../presentation';
import { sanitizeMessageHtml } from '../../core/html/sanitize';
import { readEmbed } from '../../workspace/sticky-notes/embed';
import { StickyNoteCard } from './sticky-note-card';
import { markQueryInHtml } from '../search-marks';
import { drawEmojiInHtml, EmojiImage } from '../../core/emoji';
import { persianNumber } from '../../core/format/persian-number';
import { copySnippetOnClick } from './copy-snippet';
import { mentionedPersonOf, type MentionedPerson } from './person-card';
import { PersonAvatar, usePresenceMark } from './person-avatar';
import { PreviewText } from './preview-text';

/** The size of a lone emoji, shown without a bubble. */
const LONE_EMOJI_PX = 56;

/** The quick reaction strip; the heart is the default emphasis. */
export const QUICK_REACTIONS = ['👍', '😂', '😮', '😢', '🎉', '❤️', '🙏', '🔥', '👎'] as const;
/** The longer list behind "واکنش‌های بیشتر". */
export const MORE_REACTIONS = ['😊', '😍', '🥰', '😎', '🤔', '😅', '🤣', '😭', '😡', '🥳', '👏', '🙌', '💪', '🤝', '👀', '💯', '✅', '🌹', '☕', '🚀'] as const;

/** The strip with the emoji the person already chose moved to the front. */
export function reactionStrip(current: string | null): string[] {
  const strip: string[] = [...QUICK_REACTIONS];
  if (!current) return strip;
  return [current, ...strip.filter((emoji) => emoji !== current)];
}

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

/** Where a message sits in the list: the first of its day and of its sender group show more. */
export interface MessagePlacement {
  /** The date separator above the message, on the first message of a day. */
  daySeparator: string | null;
  /** The first message of a sender group shows the avatar and name once. */
  groupStart: boolean;
  /** Direct conversations show no avatars. */
  showAvatar: boolean;
  nameOfUser(id: string): string;
}

/** One message: sender, sanitized body, reactions, status mark and the actions open to the person. */
interface MessageItemProps {
  message: Message;
  userId: string;
  senderName: string;
  mayPin: boolean;
  readByOthers: boolean;
  actions: MessageActions;
  /** Words of a search to mark in the body. */
  markedQuery?: string;
  placement?: MessagePlacement;
}

export const MessageItem = memo(function MessageItem({ markedQuery, ...props }: MessageItemProps) {
  const { message } = props;
  const lone = message.kind === 'user' && isLoneEmojiMessage(message);
  const html = useMemo(() => {
    const safe = sanitizeMessageHtml(message.content);
    // Emoji are drawn as images of the one set; a lone emoji large, without a bubble.
    return drawEmojiInHtml(markedQuery ? markQueryInHtml(safe, markedQuery) : safe, lone ? LONE_EMOJI_PX : undefined);
  }, [message.content, markedQuery, lone]);
  const daySeparator = props.placement?.daySeparator ?? null;
  const separator = daySeparator && (
    <div className="chat-day-separator" role="separator" aria-label={daySeparator}>
      <span>{daySeparator}</span>
    </div>
  );
  if (message.kind !== 'user') {
    return (
      <>
        {separator}
        <p className={`chat-system-line ${message.kind === 'callMissed' ? 'destructive' : ''}`} data-message-id={message.id}>
          {callSystemText(message)}
        </p>
      </>
    );
  }
  return (
    <>
      {separator}
      <UserMessage {...props} html={html} lone={lone} />
    </>
  );
});

function UserMessage({ message, userId, senderName, mayPin, readByOthers, actions, html, lone, placement }: Omit<MessageItemProps, 'markedQuery'> & { html: string; lone: boolean }) {
  const own = message.senderId === userId;
  const mark = message._status ? STATUS_MARKS[message._status] : null;
  const selected = actions.isSelected?.(message.id) ?? false;
  const groupStart = placement?.groupStart ?? true;
  const showAvatar = placement?.showAvatar ?? false;
  const [moreReactions, setMoreReactions] = useState(false);
  const nameOfUser = placement?.nameOfUser ?? (() => 'کاربر');
  const menu = messageMenuItems(message, userId, mayPin, actions);
  const note = useMemo(() => readEmbed(message.content), [message.content]);
  return (
    <article
      className={`chat-message ${own ? 'own' : ''} ${selected ? 'selected' : ''} ${groupStart ? 'group-start' : 'grouped'} ${showAvatar ? 'with-avatar' : ''} ${lone ? 'lone-emoji' : ''}`}
      data-message-id={message.id}
      aria-label={`پیام ${senderName}`}
    >
      {showAvatar && (
        <span className="chat-message-avatar">
          {groupStart && <SenderAvatar id={message.senderId} name={senderName} avatarUrl={message.sender?.avatarUrl ?? null} />}
        </span>
      )}
      <div className="chat-message-main">
        {groupStart && (
          <header className="chat-message-sender">
            {senderName}
            {message.isPinned && (
              <span className="chat-pinned-mark" role="img" aria-label="پین‌شده" title="پین‌شده">
                <Pin size={14} aria-hidden />
              </span>
            )}
          </header>
        )}
        {!groupStart && message.isPinned && <span className="chat-message-pinned chat-pinned-mark" role="img" aria-label="پین‌شده" title="پین‌شده"><Pin size={14} aria-hidden /></span>}
        {message.forwardedFrom && <p className="chat-forwarded-from">{`هدایت‌شده از ${forwardOrigin(message.forwardedFrom)}`}</p>}
        {message.replyTo && <blockquote className="chat-reply-quote"><PreviewText text={messagePreview(message.replyTo)} size={16} /></blockquote>}
        {note ? (
          <StickyNoteCard embed={note} />
        ) : (
        <div
          className="chat-message-body"
          onClick={(event) => {
            copySnippetOnClick(event);
            const person = mentionedPersonOf(event.target);
            if (person) actions.showPerson?.(person);
          }}
          dangerouslySetInnerHTML={{ __html: html }}
        />
        )}
        <AttachmentGallery message={message} />
        <span className="chat-message-meta">
          {isEditedMessage(message) && !message._status && <span className="chat-edited">ویرایش‌شده</span>}
          {mark && (
            <span className={`chat-status chat-status-${message._status}`} role="status" aria-label={mark.label} title={mark.label}>
              <mark.Icon size={14} aria-hidden />
            </span>
          )}
          {own && !message._status && (
            <span className="chat-receipt" role="img" aria-label={readByOthers ? 'خوانده شده' : 'ارسال شده'} title={readByOthers ? 'خوانده شده' : 'ارسال شده'}>
              {readByOthers ? <CheckCheck size={14} aria-hidden /> : <Check size={14} aria-hidden />}
            </span>
          )}
        </span>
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
          {aggregateReactions(message, userId).map((group) => {
            const who = reactionPeople(group.users, userId, nameOfUser).summary;
            return (
              <button
                key={group.emoji}
                type="button"
                aria-pressed={group.reacted}
                title={who}
                onClick={() => actions.react(message, group.emoji)}
                className="chat-reaction"
              >
                <EmojiImage emoji={group.emoji} /> {persianNumber(group.count)}
              </button>
            );
          })}
        </div>
        <div className="chat-message-tools">
          {!message._status && (
            <span className="chat-reaction-strip" role="group" aria-label="واکنش">
              {reactionStrip(reactionOf(message, userId)).map((emoji) => (
                <button key={emoji} type="button" className={emoji === '❤️' ? 'emphasis' : undefined} aria-label={`واکنش ${emoji}`} onClick={() => actions.react(message, emoji)}>
                  <EmojiImage emoji={emoji} />
                </button>
              ))}
              <button type="button" aria-expanded={moreReactions} onClick={() => setMoreReactions((open) => !open)}>
                واکنش‌های بیشتر
              </button>
              {moreReactions &&
                MORE_REACTIONS.map((emoji) => (
                  <button
                    key={emoji}
                    type="button"
                    aria-label={`واکنش ${emoji}`}
                    onClick={() => {
                      setMoreReactions(false);
                      actions.react(message, emoji);
                    }}
                  >
                    <EmojiImage emoji={emoji} />
                  </button>
                ))}
            </span>
          )}
          {menu.map((item) => (
            <button key={item.label} type="button" aria-pressed={item.pressed} onClick={item.run}>
              {item.label}
            </button>
          ))}
          {!message._status && <SaveToDriveAction message={message} />}
        </div>
      </div>
    </article>
  );
}

/** The avatar beside a sender group, with the sender's presence (in a call, online). */
function SenderAvatar({ id, name, avatarUrl }: { id: string; name: string; avatarUrl: string | null }) {
  return <PersonAvatar id={id} name={name} avatarUrl={avatarUrl} presence={usePresenceMark(id)} />;
}

/**
 * The context menu of the message list: one for all rows, showing the actions of the message
 * it was opened on (right click, or the context-menu key on a focused control of the message).
 */
export function MessageContextMenu({ children, itemsFor }: { children: ReactNode; itemsFor(messageId: string): MenuItem[] }) {
  const [items, setItems] = useState<MenuItem[]>([]);
  return (
    <ContextMenu.Root dir="rtl">
      <ContextMenu.Trigger
        asChild
        onContextMenu={(event) => {
          const row = event.target instanceof Element ? event.target.closest('[data-message-id]') : null;
          const found = row ? itemsFor(row.getAttribute('data-message-id')!) : [];
          if (found.length === 0) event.preventDefault();
          setItems(found);
        }}
      >
        {children}
      </ContextMenu.Trigger>
      <ContextMenu.Portal>
        <ContextMenu.Content className="chat-context-menu" aria-label="کارهای پیام">
          {items.map((item) => (
            <ContextMenu.Item key={item.label} className="chat-context-item" onSelect={item.run}>
              {item.menuLabel ?? item.label}
            </ContextMenu.Item>
          ))}
        </ContextMenu.Content>
      </ContextMenu.Portal>
    </ContextMenu.Root>
  );
}

export interface MenuItem {
  label: string;
  /** The context menu's wording where it differs from the hover button's. */
  menuLabel?: ReactNode;
  pressed?: boolean;
  run(): void;
}

async function copyText(message: Message): Promise<void> {
  try {
    await navigator.clipboard.writeText(plainText(message.content));
    toast.success('کپی شد');
  } catch {
    toast.error('کپی نشد');
  }
}

/** The actions a message offers, in the order of the hover tools and the context menu. */
export function messageMenuItems(message: Message, userId: string, mayPin: boolean, actions: MessageActions): MenuItem[] {
  const own = message.senderId === userId;
  const sent = !message._status;
  const items: MenuItem[] = [];
  if (sent) items.push({ label: 'پاسخ', run: () => actions.reply(message) });
  if (sent && actions.forward) items.push({ label: 'هدایت', run: () => actions.forward!(message) });
  if (hasText(message.content)) items.push({ label: 'کپی متن', run: () => void copyText(message) });
  if (mayPin) items.push({ label: message.isPinned ? 'برداشتن پین' : 'پین', menuLabel: message.isPinned ? 'برداشتن پین' : 'پین کردن', run: () => actions.pin(message) });
  const files = attachmentsOf(message.attachments).filter(isDownloadable);
  if (sent && files.length > 0) items.push({ label: 'دانلود فایل', run: () => void downloadAttachments(files) });
  if (sent && actions.save) items.push({ label: 'ذخیره', run: () => actions.save!(message) });
  if (sent && actions.select) items.push({ label: 'انتخاب', pressed: actions.isSelected?.(message.id) ?? false, run: () => actions.select!(message) });
  if (own) {
    items.push({ label: 'ویرایش', run: () => actions.edit(message) });
    items.push({ label: 'حذف پیام', menuLabel: 'حذف', run: () => actions.remove(message) });
  }
  return items;
}
