import { X } from 'lucide-react';
import { useState, useSyncExternalStore } from 'react';
import { useQueryClient, type QueryClient } from '@tanstack/react-query';
import { toast } from 'sonner';
import { useOptionalChat } from '../../chat/chat-context';
import { sendText, type ChatDeps } from '../../chat/chat-actions';
import { findConversation } from '../../chat/conversation-cache';
import { conversationDisplayName } from '../../chat/presentation';
import { closeShareDock } from '../../core/shell/share-dock';
import { writeEmbed } from './embed';
import { displayTitle, isEmptyNote, type StickyNote } from './model';
import { noteSaverFor } from './note-saver';
import { useStickyNotes } from './use-notes';
import './sticky-notes.css';

/** Sends the note into the conversation through chat's sending path and links it there; true when it went. */
async function postNote(client: QueryClient, chatDeps: ChatDeps, note: StickyNote, conversationId: string): Promise<boolean> {
  if (isEmptyNote(note)) {
    toast.error('نوت خالی قابل ارسال نیست');
    return false;
  }
  try {
    const message = await sendText(chatDeps, conversationId, writeEmbed(note));
    const saver = noteSaverFor(client);
    saver.change(note.id, { chatLinkedConversationId: conversationId, chatLinkedMessageId: message.id });
    void saver.flush();
    toast.success('نوت به گفتگو ارسال شد');
    return true;
  } catch (error) {
    console.error('Post sticky note error:', error);
    toast.error('ارسال به گفتگو ناموفق بود');
    return false;
  }
}

const noSubscription = () => () => {};

function useOpenConversation(): { id: string; title: string } | null {
  const chat = useOptionalChat();
  const ui = chat?.ui ?? null;
  const selected = useSyncExternalStore(ui ? ui.subscribe : noSubscription, () => ui?.selectedConversationId ?? null);
  if (!chat || !selected) return null;
  const conversation = findConversation(chat.client, selected);
  const title = conversation ? conversationDisplayName(conversation, chat.userId).trim() : '';
  return { id: selected, title: title || 'گفتگو' };
}

/** The dock that posts a note into the open conversation; it stays while the person moves to chat. */
export default function NoteShareDock({ noteId }: { noteId: string }) {
  const { notes } = useStickyNotes();
  const client = useQueryClient();
  const chat = useOptionalChat();
  const conversation = useOpenConversation();
  const [sending, setSending] = useState(false);
  const note = notes.find((item) => item.id === noteId);
  if (!note) return null;
  return (
    <section className="sticky-dock" role="dialog" aria-label="ارسال نوت به گفتگو">
      <header>
        <strong className="sticky-dock-title">{displayTitle(note)}</strong>
        <button type="button" className="btn icon-btn" aria-label="بستن" title="بستن" onClick={closeShareDock}>
          <X size={16} aria-hidden />
        </button>
      </header>
      <p className="sticky-dock-target">{conversation ? `ارسال به: ${conversation.title}` : 'برای ارسال وارد یک گفتگو شوید'}</p>
      <button
        type="button"
        className="btn btn-primary"
        disabled={!conversation || !chat || sending}
        onClick={async () => {
          if (!conversation || !chat) return;
          setSending(true);
          const sent = await postNote(client, chat.deps, note, conversation.id);
          setSending(false);
          if (sent) closeShareDock();
        }}
      >
        ارسال
      </button>
    </section>
  );
}
