import { useQueryClient } from '@tanstack/react-query';
import type { Editor } from '@tiptap/react';
import { Loader2, Paperclip, Send, X } from 'lucide-react';
import { useCallback, useRef, useState } from 'react';
import { toast } from 'sonner';
import { apiErrorCode, apiErrorMessage } from '../../core/api/api-error';
import { encryptBody } from '../../core/crypto';
import { useAuth } from '../../core/session/auth-provider';
import { sendMailMessage, type FullMessage } from '../api';
import { refetchLists, refetchMessage } from '../queries';
import { AttachmentsField } from './attachments-field';
import { EncryptionBlock } from './encryption-block';
import { MailEditor } from './mail-editor';
import { entriesOf, emptyRecipients, recipientIds, useRecipientDirectory, type RecipientEntry, type RecipientField, type RecipientFields } from './recipients';
import { RecipientsPicker } from './recipients-picker';
import { replyRecipients, replySubject, type ReplyMode } from './reply-model';
import { sendRefusal } from './send-checks';
import { useAttachmentEntries } from './use-attachments';
import './compose.css';

/** The reply under a message: opened by "پاسخ", "پاسخ به همه" or "ثبت پاسخ"; each opening starts afresh. */
export function InlineReply({ message, mode, onClose }: { message: FullMessage; mode: ReplyMode; onClose(): void }) {
  const { user } = useAuth();
  const queryClient = useQueryClient();
  const directory = useRecipientDirectory();
  const names = new Map(message.recipients.map((r) => [r.userId, r.user.fullName] as const));
  names.set(message.sender.id, message.sender.fullName);
  const [recipients, setRecipients] = useState<RecipientFields>(() => emptyRecipients());
  const [seeded, setSeeded] = useState(false);
  if (!seeded && directory.ready) {
    const { to, cc } = replyRecipients(message, user?.id ?? '', mode);
    setRecipients({ to: entriesOf(to, directory.byId, names), cc: entriesOf(cc, directory.byId, names), bcc: [] });
    setSeeded(true);
  }
  const [showCc, setShowCc] = useState(mode === 'reply-all');
  const [showBcc, setShowBcc] = useState(false);
  const [showFiles, setShowFiles] = useState(false);
  const [encrypt, setEncrypt] = useState(false);
  const [keyText, setKeyText] = useState('');
  const [sending, setSending] = useState(false);
  const editorRef = useRef<Editor | null>(null);
  const attachments = useAttachmentEntries(() => {}, (name) => `خطا در آپلود فایل: ${name}`);
  const onReady = useCallback((editor: Editor | null) => {
    editorRef.current = editor;
  }, []);
  const setField = (field: RecipientField, entries: RecipientEntry[]) => setRecipients((current) => ({ ...current, [field]: entries }));
  const hide = (field: 'cc' | 'bcc') => {
    setField(field, []);
    (field === 'cc' ? setShowCc : setShowBcc)(false);
  };

  const send = async () => {
    const refusal = sendRefusal({ editor: editorRef.current, to: recipients.to, subject: null, encrypt, keyText, attachments: attachments.current(), parentId: message.id });
    if (refusal) {
      toast.error(refusal);
      return;
    }
    setSending(true);
    try {
      const html = editorRef.current!.getHTML();
      const ids = recipientIds(recipients);
      await sendMailMessage({
        subject: replySubject(message.subject),
        body: encrypt ? await encryptBody(html, keyText.trim()) : html,
        ...ids,
        tags: [],
        attachmentIds: attachments.current().filter((entry) => !entry.uploading).map((entry) => entry.id),
        parentId: message.id,
        isEncrypted: encrypt,
      });
      toast.success(encrypt ? 'پاسخ رمزنگاری شده با موفقیت ارسال شد' : 'پاسخ با موفقیت ارسال شد');
      void refetchMessage(queryClient, message.id);
      void refetchLists(queryClient);
      onClose();
    } catch (error) {
      console.error('Send reply error:', error);
      toast.error(apiErrorCode(error) ? apiErrorMessage(error) : 'خطا در ارسال پاسخ');
    } finally {
      setSending(false);
    }
  };

  const row = (field: 'cc' | 'bcc', label: string, placeholder: string) => (
    <div className="compose-reply-row">
      <RecipientsPicker field={field} label={label} placeholder={placeholder} fields={recipients} directory={directory.entries} onChange={setField} />
      <button type="button" className="mail-icon-button" aria-label={`بستن ${label}`} onClick={() => hide(field)}>
        <X size={16} aria-hidden />
      </button>
    </div>
  );
  return (
    <section className="compose-reply" aria-label={mode === 'reply-all' ? 'پاسخ به همه' : 'پاسخ'}>
      <div className="compose-reply-head">
        <strong>{replySubject(message.subject)}</strong>
        <span className="compose-header-actions">
          {!showCc && (
            <button type="button" className="btn" onClick={() => setShowCc(true)}>
              CC
            </button>
          )}
          {!showBcc && (
            <button type="button" className="btn" onClick={() => setShowBcc(true)}>
              BCC
            </button>
          )}
          {!showFiles && (
            <button type="button" className="btn" onClick={() => setShowFiles(true)}>
              <Paperclip size={16} aria-hidden />
              فایل
            </button>
          )}
          <button type="button" className="mail-icon-button" aria-label="بستن پاسخ" onClick={onClose}>
            <X size={18} aria-hidden />
          </button>
        </span>
      </div>
      <RecipientsPicker field="to" label="به" placeholder="انتخاب گیرنده..." fields={recipients} directory={directory.entries} onChange={setField} />
      {showCc && row('cc', 'رونوشت (CC)', 'انتخاب گیرنده رونوشت...')}
      {showBcc && row('bcc', 'رونوشت مخفی (BCC)', 'انتخاب گیرنده رونوشت مخفی...')}
      {showFiles && (
        <div className="compose-reply-row">
          <AttachmentsField attachments={attachments} anyType />
          <button
            type="button"
            className="mail-icon-button"
            aria-label="بستن پیوست‌ها"
            onClick={() => {
              for (const entry of attachments.current()) attachments.remove(entry.id);
              setShowFiles(false);
            }}
          >
            <X size={16} aria-hidden />
          </button>
        </div>
      )}
      <MailEditor label="متن پاسخ" onEdit={() => {}} onReady={onReady} />
      <EncryptionBlock
        kind="reply"
        enabled={encrypt}
        keyText={keyText}
        onChange={(on, key) => {
          setEncrypt(on);
          setKeyText(key);
        }}
      />
      <div className="mail-dialog-actions">
        <button type="button" className="btn" onClick={onClose}>
          انصراف
        </button>
        <button type="button" className="btn btn-primary" disabled={sending} onClick={() => void send()}>
          {sending ? <Loader2 size={16} className="mail-spin" aria-hidden /> : <Send size={16} aria-hidden />}
          {sending ? 'در حال ارسال...' : encrypt ? 'ارسال رمزنگاری شده' : 'ارسال'}
        </button>
      </div>
    </section>
  );
}
