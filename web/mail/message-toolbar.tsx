import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { useQueryClient } from '@tanstack/react-query';
import {
  Archive,
  ArchiveRestore,
  Bookmark,
  BookmarkX,
  ChevronLeft,
  Eye,
  ListTodo,
  Loader2,
  MoreHorizontal,
  Reply,
  ReplyAll,
  Trash2,
  Undo2,
  type LucideIcon,
} from 'lucide-react';
import { useState } from 'react';
import { toast } from 'sonner';
import type { Mailbox } from './api';
import { ACTIONS, runAction, toolbarLayout, type ActionKey } from './message-actions';
import { failureMessage } from './model';
import type { CachedMessage } from './queries';
import { ReminderControl } from './reminder-control';
import { ViewersDialog } from './viewers-dialog';

const ICONS: Record<ActionKey, LucideIcon> = {
  archive: Archive,
  unarchive: ArchiveRestore,
  trash: Trash2,
  restore: Undo2,
  bookmark: Bookmark,
  unbookmark: BookmarkX,
};

const IN_DEVELOPMENT = 'این قابلیت در حال حاضر در دست توسعه است';

/** The message's actions for its mailbox and owner; a running action disables its button. */
export function MessageToolbar({
  message,
  mailbox,
  own,
  onLeave,
  onReply,
}: {
  message: CachedMessage;
  mailbox: Mailbox;
  own: boolean;
  /** Opens the reply under the message. */
  onReply(mode: 'reply' | 'reply-all'): void;
  /** Clears the selection after the message left the mailbox. */
  onLeave(): void;
}) {
  const client = useQueryClient();
  const [running, setRunning] = useState<ActionKey | null>(null);
  const [viewersOpen, setViewersOpen] = useState(false);
  const layout = toolbarLayout(mailbox, message.bookmarked, own);

  const run = async (key: ActionKey) => {
    setRunning(key);
    try {
      await runAction(client, key, message.id);
      toast.success(ACTIONS[key].toast);
      if (ACTIONS[key].clearsSelection) onLeave();
    } catch (reason) {
      toast.error(failureMessage(reason, ACTIONS[key].fallback));
    } finally {
      setRunning(null);
    }
  };

  return (
    <div className="mail-toolbar" role="toolbar" aria-label="عملیات پیام">
      {layout.actions.map((key) => {
        const Icon = running === key && (key === 'bookmark' || key === 'unbookmark') ? Loader2 : ICONS[key];
        return (
          <button
            key={key}
            type="button"
            className={`mail-tool ${key === 'unbookmark' ? 'active' : ''}`}
            title={ACTIONS[key].label}
            aria-label={ACTIONS[key].label}
            disabled={running !== null}
            onClick={() => void run(key)}
          >
            <Icon size={18} aria-hidden className={Icon === Loader2 ? 'mail-spin' : undefined} />
          </button>
        );
      })}
      {layout.reminder && <ReminderControl message={message} />}
      {layout.replies && (
        <>
          <button type="button" className="btn mail-reply" onClick={() => onReply('reply')}>
            <Reply size={16} aria-hidden />
            پاسخ
          </button>
          <button type="button" className="btn mail-reply" onClick={() => onReply('reply-all')}>
            <ReplyAll size={16} aria-hidden />
            پاسخ به همه
          </button>
        </>
      )}
      {layout.menu && (
        <DropdownMenu.Root dir="rtl">
          <DropdownMenu.Trigger className="mail-tool" aria-label="بیشتر" title="بیشتر">
            <MoreHorizontal size={18} aria-hidden />
          </DropdownMenu.Trigger>
          <DropdownMenu.Portal>
            <DropdownMenu.Content className="menu" align="end">
              <DropdownMenu.Item className="menu-item" onSelect={() => setViewersOpen(true)}>
                <Eye size={16} aria-hidden />
                بازدید کنندگان
              </DropdownMenu.Item>
              <DropdownMenu.Sub>
                <DropdownMenu.SubTrigger className="menu-item">
                  <ListTodo size={16} aria-hidden />
                  تسک
                  <ChevronLeft size={14} aria-hidden style={{ marginInlineStart: 'auto' }} />
                </DropdownMenu.SubTrigger>
                <DropdownMenu.Portal>
                  <DropdownMenu.SubContent className="menu">
                    {['ایجاد تسک', 'انتصاب به تسک', 'لغو انتصاب'].map((label) => (
                      <DropdownMenu.Item key={label} className="menu-item" onSelect={() => toast.info(IN_DEVELOPMENT)}>
                        {label}
                      </DropdownMenu.Item>
                    ))}
                  </DropdownMenu.SubContent>
                </DropdownMenu.Portal>
              </DropdownMenu.Sub>
            </DropdownMenu.Content>
          </DropdownMenu.Portal>
        </DropdownMenu.Root>
      )}
      <ViewersDialog messageId={message.id} open={viewersOpen} onOpenChange={setViewersOpen} />
    </div>
  );
}
