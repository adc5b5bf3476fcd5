import { useQuery } from '@tanstack/react-query';
import { useMemo, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { toast } from 'sonner';
import { deleteAttachment, postMessageWithAttachments, takeTransferredAttachment } from '../../chat/attachments/api';
import { useChatSocket } from '../../chat/chat-context';
import { canSendMessages, conversationDisplayName } from '../../chat/presentation';
import { conversationsQuery, flattenConversations } from '../../chat/queries';
import { DialogActions, ModalDialog } from '../../core/dialog/modal-dialog';
import { persianNumber } from '../../core/format/persian-number';
import { useUserDirectory } from '../../core/people/use-user-directory';
import { driveTicket } from './api';
import { transferRefusal } from './compatibility';
import type { DriveNode } from './model';
import { OPEN_CONVERSATION, sendFileToChats, sendReport } from './send-to-chat';
import { foldForSearch } from '../../core/format/search-text';

/** "فرستادن فایل به گفتگو": the conversations the person may write in, searchable, and an introduction. */
export function SendToChatDialog({ node, onClose }: { node: DriveNode; onClose(): void }) {
  const chat = useChatSocket();
  const directory = useUserDirectory();
  const navigate = useNavigate();
  const { data, isPending } = useQuery(conversationsQuery());
  const [filter, setFilter] = useState('');
  const [introduction, setIntroduction] = useState('');
  const [chosen, setChosen] = useState<ReadonlySet<string>>(new Set());
  const [busy, setBusy] = useState(false);
  const refusal = transferRefusal(node, 'chat');
  const named = useMemo(
    () =>
      flattenConversations(data)
        .filter(canSendMessages)
        .map((conversation) => ({ id: conversation.id, name: conversationDisplayName(conversation, chat.userId, undefined, directory) })),
    [data, chat.userId, directory],
  );
  const needle = foldForSearch(filter);
  const shown = named.filter((entry) => needle === '' || foldForSearch(entry.name).includes(needle));
  const flip = (id: string) =>
    setChosen((current) => {
      const next = new Set(current);
      if (!next.delete(id)) next.add(id);
      return next;
    });

  const send = async () => {
    setBusy(true);
    try {
      const result = await sendFileToChats(node, [...chosen], introduction, {
        online: () => navigator.onLine,
        ticket: (id) => driveTicket(id, 'chat'),
        takeOver: (ticket) => takeTransferredAttachment(ticket),
        post: (conversationId, body) => postMessageWithAttachments(conversationId, { ...body, replyToId: null }),
        deleteAttachment,
      });
      const report = sendReport(result);
      const only = result.delivered.length === 1 ? result.delivered[0]! : null;
      if (report.success) {
        toast.success(report.success, only ? { action: { label: OPEN_CONVERSATION, onClick: () => navigate(`/panel/chat/${encodeURIComponent(only)}`) } } : {});
      }
      if (report.error) toast.error(report.error);
      if (result.delivered.length > 0) return onClose();
    } catch (error) {
      toast.error(error instanceof Error ? error.message : String(error));
    }
    setBusy(false);
  };

  return (
    <ModalDialog open onOpenChange={(open) => !open && onClose()} title="فرستادن فایل به گفتگو" description={<span dir="auto">{node.name}</span>}>
      {refusal ? (
        <p className="drive-field-error" role="alert">{refusal}</p>
      ) : (
        <>
          <input type="search" className="drive-chat-search" aria-label="جستجوی گفتگو" placeholder="جستجوی گفتگو" value={filter} onChange={(event) => setFilter(event.target.value)} />
          <ul className="drive-chat-targets" aria-label="گفتگوها">
            {isPending && <li role="status">در حال بارگذاری...</li>}
            {!isPending && shown.length === 0 && <li>گفتگویی یافت نشد</li>}
            {shown.map((entry) => (
              <li key={entry.id}>
                <label>
                  <input type="checkbox" checked={chosen.has(entry.id)} onChange={() => flip(entry.id)} />
                  <span dir="auto">{entry.name}</span>
                </label>
              </li>
            ))}
          </ul>
          <label className="field">
            متن معرفی (اختیاری)
            <textarea value={introduction} rows={2} onChange={(event) => setIntroduction(event.target.value)} />
          </label>
        </>
      )}
      <DialogActions
        label={busy ? 'در حال فرستادن…' : `فرستادن به ${persianNumber(chosen.size)} گفتگو`}
        disabled={busy || chosen.size === 0 || refusal !== null}
        onConfirm={() => void send()}
      />
    </ModalDialog>
  );
}
