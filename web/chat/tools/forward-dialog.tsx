import { useQuery } from '@tanstack/react-query';
import { useMemo, useState } from 'react';
import { toast } from 'sonner';
import { persianNumber } from '../../core/format/persian-number';
import { useUserDirectory } from '../../core/people/use-user-directory';
import { useChatSocket } from '../chat-context';
import { canSendMessages, conversationDisplayName } from '../presentation';
import { conversationsQuery, flattenConversations } from '../queries';
import { forwardWithToasts } from './conversation-actions';
import { searchPeople } from './sidebar-model';
import { DialogActions, ModalDialog } from '../../core/dialog/modal-dialog';
import { foldForSearch } from '../../core/format/search-text';

/** "هدایت پیام": pick conversations (or people) to forward the messages to, with an optional note. */
export function ForwardDialog({
  sourceIds,
  open,
  onOpenChange,
  onDone,
}: {
  sourceIds: readonly string[];
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onDone: () => void;
}) {
  const chat = useChatSocket();
  const directory = useUserDirectory();
  const { data } = useQuery(conversationsQuery());
  const [filter, setFilter] = useState('');
  const [note, setNote] = useState('');
  const [targets, setTargets] = useState<ReadonlySet<string>>(new Set());
  const [people, setPeople] = useState<ReadonlySet<string>>(new Set());
  const [busy, setBusy] = useState(false);
  const conversations = useMemo(() => flattenConversations(data).filter(canSendMessages), [data]);
  const needle = foldForSearch(filter);
  const shown = conversations.filter(
    (conversation) => needle === '' || foldForSearch(conversationDisplayName(conversation, chat.userId, undefined, directory)).includes(needle),
  );
  const personHits = searchPeople({ users: directory.values(), query: filter, currentUserId: chat.userId, conversations }).filter(
    (hit) => !hit.isSelf,
  );
  const flip = (set: ReadonlySet<string>, id: string) => {
    const next = new Set(set);
    if (!next.delete(id)) next.add(id);
    return next;
  };
  const count = targets.size + people.size;
  const close = (next: boolean) => {
    if (!next) {
      setFilter('');
      setNote('');
      setTargets(new Set());
      setPeople(new Set());
    }
    onOpenChange(next);
  };
  const send = async () => {
    setBusy(true);
    const result = await forwardWithToasts(
      { client: chat.client, ui: chat.ui, toasts: toast, chat: chat.deps },
      { sourceIds, targetIds: [...targets], peopleIds: [...people], note },
    );
    setBusy(false);
    if (result) {
      close(false);
      onDone();
    }
  };

  return (
    <ModalDialog open={open} onOpenChange={close} title="هدایت پیام" description={`${sourceIds.length} پیام به گفتگوهای انتخاب‌شده فرستاده می‌شود.`}>
      <input type="search" aria-label="جستجوی گفتگو یا شخص" placeholder="جستجوی گفتگو یا شخص" value={filter} onChange={(event) => setFilter(event.target.value)} />
      <ul role="listbox" aria-label="مقصدها" aria-multiselectable="true" className="chat-forward-targets">
        {shown.map((conversation) => (
          <li
            key={conversation.id}
            role="option"
            aria-selected={targets.has(conversation.id)}
            onClick={() => setTargets((current) => flip(current, conversation.id))}
          >
            {conversationDisplayName(conversation, chat.userId, undefined, directory)}
          </li>
        ))}
        {personHits.map((person) => (
          <li key={person.id} role="option" aria-selected={people.has(person.id)} onClick={() => setPeople((current) => flip(current, person.id))}>
            {person.fullName}
          </li>
        ))}
      </ul>
      <label className="field">
        یادداشت (اختیاری)
        <textarea value={note} onChange={(event) => setNote(event.target.value)} />
      </label>
      <DialogActions label={`فرستادن به ${persianNumber(count)} گفتگو`} disabled={count === 0 || busy} onConfirm={() => void send()} />
    </ModalDialog>
  );
}
