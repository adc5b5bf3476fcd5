import { X } from 'lucide-react';
import { useState, useSyncExternalStore } from 'react';
import { useOptionalChat } from '../../chat/chat-context';
import { findConversation } from '../../chat/conversation-cache';
import { conversationDisplayName } from '../../chat/presentation';
import { closeShareDock } from '../../core/shell/share-dock';
import { displayTitle } from './model';
import { useNoteChatActions, useStickyNotes } from './use-notes';
import './sticky-notes.css';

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
  const actions = useNoteChatActions();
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
        disabled={!conversation || sending}
        onClick={async () => {
          if (!conversation) return;
          setSending(true);
          const sent = await actions.post(note, conversation.id);
          setSending(false);
          if (sent) closeShareDock();
        }}
      >
        ارسال
      </button>
    </section>
  );
}
