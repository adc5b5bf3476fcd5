import { useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { toast } from 'sonner';
import { useChatSocket } from '../chat-context';
import type { Conversation } from '../model';
import { canDeleteConversation, conversationTypeNoun } from '../presentation';
import { deleteConversation, leaveConversation } from './conversation-actions';
import { DialogActions, ModalDialog } from '../../core/dialog/modal-dialog';

/** The delete button waits for the exact title, compared after trimming both. */
export const deleteConfirmed = (typed: string, title: string): boolean => typed.trim() === title.trim();

/**
 * Leaving (a plain member) or deleting (an administrator) a conversation, each behind its
 * confirmation; afterwards the conversation is gone from the cache and no longer open.
 */
export function RemoveConversationDialog({
  conversation,
  title,
  open,
  onOpenChange,
}: {
  conversation: Conversation;
  title: string;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const chat = useChatSocket();
  const navigate = useNavigate();
  const [typed, setTyped] = useState('');
  const [busy, setBusy] = useState(false);
  const noun = conversationTypeNoun(conversation.type);
  const deleting = canDeleteConversation(conversation, chat.profileRole);
  const deps = { client: chat.client, ui: chat.ui, toasts: toast, chat: chat.deps };
  const run = async () => {
    setBusy(true);
    const done = deleting ? await deleteConversation(deps, conversation.id) : await leaveConversation(deps, conversation.id);
    setBusy(false);
    if (!done) return;
    onOpenChange(false);
    navigate('/panel/chat');
  };
  const action = deleting ? `حذف ${noun}` : `خروج از ${noun}`;
  return (
    <ModalDialog
      open={open}
      onOpenChange={(next) => {
        setTyped('');
        onOpenChange(next);
      }}
      alert
      title={action}
      description={
        deleting
          ? `این ${noun} برای همه‌ی اعضا حذف می‌شود و از فهرست مکالمه‌های آن‌ها خارج خواهد شد. اگر تماسی در جریان باشد، قطع می‌شود. این کار از داخل برنامه قابل بازگشت نیست.`
          : `این ${noun} از فهرست مکالمه‌های شما حذف می‌شود و دیگر به پیام‌ها و تماس‌های آن دسترسی نخواهید داشت.`
      }
    >
      <p>{deleting ? `«${title}» حذف شود؟` : `از «${title}» خارج شوید؟`}</p>
      {deleting && (
        <label className="field">
          {`برای تأیید، نام ${noun} را بنویسید:`}
          <input value={typed} onChange={(event) => setTyped(event.target.value)} />
        </label>
      )}
      <DialogActions danger label={action} disabled={busy || (deleting && !deleteConfirmed(typed, title))} onConfirm={() => void run()} />
    </ModalDialog>
  );
}
