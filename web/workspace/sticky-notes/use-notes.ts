import { useQuery, useQueryClient, type QueryClient } from '@tanstack/react-query';
import { useMemo, useSyncExternalStore } from 'react';
import { useNavigate } from 'react-router-dom';
import { toast } from 'sonner';
import { apiErrorStatus } from '../../core/api/api-error';
import { openShareDock } from '../../core/shell/share-dock';
import { createNote, deleteNote } from './api';
import { writeEmbed } from './embed';
import { randomPosition } from './geometry';
import { colorsOf, DEFAULT_HEIGHT, DEFAULT_WIDTH, isEmptyNote, PALETTE, type StickyNote } from './model';
import { mergedNotes, noteSaverFor, notesKey, notesQuery } from './note-saver';

/** The notes as shown everywhere: the server's with the unsaved changes laid over them. */
export function useStickyNotes() {
  const client = useQueryClient();
  const saver = noteSaverFor(client);
  const query = useQuery(notesQuery());
  const pending = useSyncExternalStore(
    (listener) => saver.subscribe(listener),
    () => saver.pending,
  );
  const refusals = useSyncExternalStore(
    (listener) => saver.subscribe(listener),
    () => saver.refusals,
  );
  const notes = useMemo(() => mergedNotes(query.data ?? [], pending), [query.data, pending]);
  return { client, saver, query, notes, refusals };
}

const refetch = (client: QueryClient) => client.invalidateQueries({ queryKey: notesKey });

/** "افزودن نوت": an empty yellow note of the default size somewhere in the window. */
export async function addNote(client: QueryClient): Promise<void> {
  try {
    await createNote({
      body: '',
      colors: colorsOf(PALETTE[0]!),
      position: randomPosition({ width: window.innerWidth, height: window.innerHeight }),
      size: { width: DEFAULT_WIDTH, height: DEFAULT_HEIGHT },
    });
  } catch (error) {
    console.error('Create sticky note error:', error);
    toast.error('ایجاد نوت ناموفق بود');
  }
  await refetch(client);
}

export async function removeNote(client: QueryClient, id: string): Promise<void> {
  try {
    await deleteNote(id);
  } catch (error) {
    // A note already gone is what was asked for.
    if (apiErrorStatus(error) !== 404 && apiErrorStatus(error) !== 410) {
      console.error('Delete sticky note error:', error);
      toast.error('حذف نوت ناموفق بود');
      return;
    }
  }
  noteSaverFor(client).drop(id);
  await refetch(client);
}

/** Deleting: an empty note goes at once, any other after the question `ask` puts. */
export function requestDelete(client: QueryClient, note: StickyNote, ask: (note: StickyNote) => void): void {
  if (isEmptyNote(note)) void removeNote(client, note.id);
  else ask(note);
}

export const linkedMessagePath = (note: StickyNote): string | null =>
  note.chatLinkedConversationId && note.chatLinkedMessageId
    ? `/panel/chat/${encodeURIComponent(note.chatLinkedConversationId)}?msg=${encodeURIComponent(note.chatLinkedMessageId)}`
    : null;

/** The chat actions of a note: post (through the share dock), refresh the chat copy, go to it. */
export function useNoteChatActions() {
  const navigate = useNavigate();
  const client = useQueryClient();
  return useMemo(
    () => ({
      share(note: StickyNote) {
        openShareDock(note.id);
        if (!window.location.pathname.startsWith('/panel/chat')) navigate('/panel/chat');
      },
      goToMessage(note: StickyNote) {
        const path = linkedMessagePath(note);
        if (path) navigate(path);
      },
      async refreshChatCopy(note: StickyNote) {
        if (isEmptyNote(note)) {
          toast.error('محتوا خالی است');
          return;
        }
        const { chatLinkedConversationId: conversationId, chatLinkedMessageId: messageId } = note;
        if (!conversationId || !messageId) return;
        try {
          // Chat's code loads with chat; the board only needs it when the copy is refreshed.
          const [{ editMessage }, { updateMessages, withMessagePatched }] = await Promise.all([import('../../chat/api'), import('../../chat/message-cache')]);
          const message = await editMessage(messageId, { content: writeEmbed(note) });
          updateMessages(client, conversationId, (data) => withMessagePatched(data, messageId, () => message));
          toast.success('محتوای گفتگو بروز شد');
        } catch (error) {
          const status = apiErrorStatus(error);
          console.error('Update sticky note chat copy error:', error);
          if (status === 404 || status === 410) {
            const saver = noteSaverFor(client);
            saver.change(note.id, { chatLinkedConversationId: null, chatLinkedMessageId: null });
            void saver.flush();
            toast.error('پیام حذف شده؛ لینک قطع شد');
          } else {
            toast.error('بروزرسانی محتوای چت ناموفق بود');
          }
        }
      },
    }),
    [navigate, client],
  );
}
