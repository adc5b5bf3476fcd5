import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useMemo, useState } from 'react';
import { bringToFront } from './board-state';
import { colorsOf, isEmptyNote, paletteEntry, type StickyNote } from './model';
import { DeleteNoteDialog, RenameDialog } from './note-dialogs';
import type { NoteCommands } from './note-menus';
import { noteSaverFor } from './note-saver';
import { removeNote, requestDelete, useNoteChatActions } from './use-notes';

/** The commands of a note's menus, with the rename and delete dialogs they open. */
export function useNoteCommands() {
  const client = useQueryClient();
  const saver = noteSaverFor(client);
  const chat = useNoteChatActions();
  const [renaming, setRenaming] = useState<StickyNote | null>(null);
  const [deleting, setDeleting] = useState<StickyNote | null>(null);

  const commandsFor = useCallback(
    (note: StickyNote): NoteCommands => {
      const linked = Boolean(note.chatLinkedConversationId && note.chatLinkedMessageId);
      return {
        setColor: (id) => {
          const entry = paletteEntry(id);
          if (entry) saver.change(note.id, { colors: colorsOf(entry) });
        },
        rename: () => setRenaming(note),
        toggleShown: () => {
          saver.change(note.id, { isActive: !note.isActive });
          if (!note.isActive) bringToFront(note.id);
        },
        remove: () => requestDelete(client, note, setDeleting),
        ...(linked
          ? { goToMessage: () => chat.goToMessage(note), refreshChatCopy: () => void chat.refreshChatCopy(note) }
          : isEmptyNote(note)
            ? {}
            : { share: () => chat.share(note) }),
      };
    },
    [client, saver, chat],
  );

  const dialogs = (
    <>
      {renaming && <RenameDialog note={renaming} onSave={(title) => saver.change(renaming.id, { title })} onClose={() => setRenaming(null)} />}
      {deleting && (
        <DeleteNoteDialog
          onCancel={() => setDeleting(null)}
          onConfirm={() => {
            const id = deleting.id;
            setDeleting(null);
            void removeNote(client, id);
          }}
        />
      )}
    </>
  );
  return useMemo(() => ({ commandsFor, dialogs, saver, chat }), [commandsFor, dialogs, saver, chat]);
}
