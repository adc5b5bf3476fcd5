import { useQueryClient } from '@tanstack/react-query';
import type { Editor } from '@tiptap/react';
import { Cloud, Loader2, Lock, Send, X } from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore, type ReactNode } from 'react';
import { Group, Panel, Separator, type Layout } from 'react-resizable-panels';
import { createHtmlPortalNode, InPortal, OutPortal } from 'react-reverse-portal';
import { useLocation, useNavigate, type Location } from 'react-router-dom';
import { toast } from 'sonner';
import { readJson, writeItem } from '../../core/config/local-store';
import { getTenantDomain } from '../../core/config/runtime-config';
import { encryptBody } from '../../core/crypto';
import { useAuth } from '../../core/session/auth-provider';
import { useNarrowLayout } from '../../core/shell/layout';
import { sendMailMessage, type FullMessage } from '../api';
import { persianNumber } from '../model';
import { refetchLists } from '../queries';
import { entryOfId, keptOf, type AttachmentEntry } from './attachments';
import { AttachmentsField } from './attachments-field';
import { saveBeforeLeaving, sendFromDraft } from './compose-actions';
import { cachingDraftServer } from './compose-api';
import { composeSeedOf } from './compose-seed';
import { DraftStore, type DraftFields } from './draft-store';
import { EncryptionBlock } from './encryption-block';
import { SAVE_FAILED, useLeaveGuard } from './leave-guard';
import { MailEditor } from './mail-editor';
import { entriesOf, emptyRecipients, recipientIds, useRecipientDirectory, type RecipientEntry, type RecipientField, type RecipientFields } from './recipients';
import { RecipientsPicker } from './recipients-picker';
import { readSafetyCopy, safetyCopyKey, type SafetyCopy } from './safety-copy';
import { sendRefusal } from './send-checks';
import { useSafetyCopy } from './use-safety-copy';
import { useAttachmentEntries, entryOfUpload } from './use-attachments';
import '../mail.css';
import './compose.css';

const isLive = (editor: Editor | null): editor is Editor => editor !== null && !editor.isDestroyed;

const clock = new Intl.DateTimeFormat('fa-IR', { hour: '2-digit', minute: '2-digit' });

/** Panel sizes of the form and the content, kept per page; anything but two numbers reads as the default. */
function usePanelSizes(key: string): { layout: Layout; onLayoutChange(layout: Layout): void } {
  const layout = useMemo(() => {
    const stored = readJson(key);
    const valid = Array.isArray(stored) && stored.length === 2 && stored.every((n) => typeof n === 'number' && n >= 20 && n <= 80);
    const [form, content] = valid ? (stored as [number, number]) : [40, 60];
    return { form, content };
  }, [key]);
  return {
    layout,
    onLayoutChange: (next) => {
      if (next.form !== undefined && next.content !== undefined) writeItem(key, JSON.stringify([next.form, next.content]));
    },
  };
}

function TagsField({ tags, onChange }: { tags: readonly string[]; onChange(tags: string[]): void }) {
  const [text, setText] = useState('');
  return (
    <div className="compose-field">
      <label className="compose-label" htmlFor="compose-tags">
        برچسب‌ها
      </label>
      <input
        id="compose-tags"
        className="compose-input"
        placeholder="برچسب را وارد کنید و Enter بزنید..."
        value={text}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key !== 'Enter' || event.nativeEvent.isComposing) return;
          event.preventDefault();
          const tag = text.trim();
          if (tag !== '' && !tags.includes(tag)) onChange([...tags, tag]);
          setText('');
        }}
      />
      {tags.length > 0 && (
        <ul className="compose-tag-list" aria-label="برچسب‌ها">
          {tags.map((tag) => (
            <li key={tag} className="compose-chip">
              {tag}
              <button type="button" className="mail-icon-button" aria-label={`حذف برچسب ${tag}`} onClick={() => onChange(tags.filter((other) => other !== tag))}>
                <X size={14} aria-hidden />
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

export interface DraftComposerProps {
  kind: 'compose' | 'draft';
  /** The stored draft the draft editor opens. */
  draft?: FullMessage;
  /** Where a send or "انصراف" goes. */
  exitTo(): void;
  /** Whether a move inside the app leaves this draft. */
  leaves?(current: Location, next: Location): boolean;
  onSent?(): void;
  /** A note shown above the form (a failed refetch of the draft), which leaves the form as it is. */
  notice?: ReactNode;
}

/**
 * The compose page and the draft editor: subject, recipients, attachments, tags, encryption
 * (compose page only) and the body; the draft's local copy, its saving and the leave guard.
 */
export function DraftComposer({ kind, draft, exitTo, leaves, onSent, notice }: DraftComposerProps) {
  const { user } = useAuth();
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const location = useLocation();
  const narrow = useNarrowLayout();
  const directory = useRecipientDirectory();
  const [subject, setSubject] = useState('');
  const [recipients, setRecipients] = useState<RecipientFields>(emptyRecipients);
  const [tags, setTags] = useState<string[]>([]);
  const [encrypt, setEncrypt] = useState(false);
  const [keyText, setKeyText] = useState('');
  const [sending, setSending] = useState(false);
  const [tab, setTab] = useState<'info' | 'content'>('info');
  const editorRef = useRef<Editor | null>(null);
  const pendingContent = useRef<string | null>(null);
  const form = useRef({ subject, recipients, tags });
  form.current = { subject, recipients, tags };

  const copyKey = user ? safetyCopyKey(getTenantDomain() ?? window.location.host, user.id, kind === 'draft' && draft ? { kind: 'draft', id: draft.id } : { kind: 'compose' }) : null;

  const attachmentsRef = useRef<{ current(): readonly AttachmentEntry[] } | null>(null);
  const readFields = useCallback((): DraftFields => {
    const { subject: s, recipients: r, tags: t } = form.current;
    return {
      subject: s,
      content: editorRef.current?.getHTML() ?? pendingContent.current ?? '',
      ...recipientIds(r),
      tags: t,
      attachmentIds: (attachmentsRef.current?.current() ?? []).filter((entry) => !entry.uploading).map((entry) => entry.id),
    };
  }, []);
  const safetyRef = useRef<{ remove(): void } | null>(null);
  const [store] = useState(() => new DraftStore(cachingDraftServer(queryClient), readFields, () => safetyRef.current?.remove()));
  const state = useSyncExternalStore(store.subscribe, store.getSnapshot);

  const buildCopy = (): SafetyCopy => {
    const fields = readFields();
    const entries = attachmentsRef.current?.current() ?? [];
    return {
      draftId: store.state.draftId,
      version: store.state.savedVersion,
      subject: fields.subject,
      content: fields.content,
      to: fields.to,
      cc: fields.cc,
      bcc: fields.bcc,
      tags: fields.tags,
      attachment_ids: fields.attachmentIds,
      attachments: entries.filter((entry) => !entry.uploading).map(keptOf),
      savedAt: new Date().toISOString(),
    };
  };
  const safety = useSafetyCopy(copyKey, store, buildCopy);
  safetyRef.current = safety;

  const edited = useCallback(() => {
    store.markEdited();
    safety.touch();
  }, [store, safety]);
  const attachments = useAttachmentEntries(edited, (name) => `خطا در آپلود فایل ${name}`);
  attachmentsRef.current = attachments;

  // Opening, before anything can be typed: the stored draft (draft editor) or a new one, then the
  // safety copy over it, then a seed. Nothing waits for the directory, so no keystroke can write
  // a copy over the one being restored; names come from the directory once it has arrived.
  const opened = useRef(false);
  const seedToSave = useRef<string | null>(null);
  // A kept copy made from an older version than the stored draft (it changed elsewhere): the
  // person's text is shown, and they choose it over the stored version or the stored draft.
  const [olderCopy, setOlderCopy] = useState<FullMessage | null>(null);
  const showDraft = useCallback(
    (stored: FullMessage) => {
      const none = new Map<string, RecipientEntry>();
      const names = new Map<string, string | null>();
      for (const r of stored.recipients) names.set(r.userId, r.user.fullName);
      const byType = (type: RecipientField) => stored.recipients.filter((r) => r.recipientType === type).map((r) => r.userId);
      setSubject(stored.subject ?? '');
      setRecipients({ to: entriesOf(byType('to'), none, names), cc: entriesOf(byType('cc'), none, names), bcc: entriesOf(byType('bcc'), none, names) });
      setTags(stored.tags.map((tag) => tag.name));
      attachments.replace(stored.attachments.map((a) => ({ ...entryOfId(a.id), name: a.fileName ?? 'پیوست', sizeBytes: a.fileSize ?? 0, mimeType: a.mimeType ?? 'application/octet-stream' })));
      if (isLive(editorRef.current)) editorRef.current.commands.setContent(stored.body, { emitUpdate: false });
      else pendingContent.current = stored.body;
      store.load({ id: stored.id, version: stored.version, updatedAt: stored.updatedAt });
    },
    [attachments, store],
  );
  useLayoutEffect(() => {
    if (opened.current || !copyKey) return;
    opened.current = true;
    const none = new Map<string, RecipientEntry>();
    if (draft) showDraft(draft);
    else store.reset();
    const copy = readSafetyCopy(copyKey);
    if (copy && (kind === 'compose' || copy.draftId === draft?.id)) {
      if (draft && copy.version !== null && copy.version < draft.version) setOlderCopy(draft);
      setSubject(copy.subject);
      setRecipients({ to: entriesOf(copy.to, none), cc: entriesOf(copy.cc, none), bcc: entriesOf(copy.bcc, none) });
      setTags(copy.tags);
      const kept = new Map(copy.attachments.map((entry) => [entry.id, entry]));
      attachments.replace(copy.attachment_ids.map((id) => (kept.has(id) ? { ...kept.get(id)!, uploading: false } : entryOfId(id))));
      pendingContent.current = copy.content;
      store.restore(copy.draftId, copy.version);
    }
    const seed = kind === 'compose' ? composeSeedOf(location.state) : null;
    if (seed) {
      const entry = entryOfUpload(seed.attachment);
      if (!attachments.current().some((other) => other.id === entry.id)) attachments.replace([...attachments.current(), entry]);
      if (store.state.savedVersion === null) store.restore(store.state.draftId, 1);
      store.markEdited();
      safety.writeNow();
      seedToSave.current = entry.id;
      navigate(location.pathname + location.search, { replace: true, state: null });
    }
    if (isLive(editorRef.current) && pendingContent.current !== null) {
      editorRef.current.commands.setContent(pendingContent.current, { emitUpdate: false });
      pendingContent.current = null;
    }
  }, [copyKey, draft, kind, location, navigate, store, attachments, safety, showDraft]);

  // Recipients opened by id show as the directory's people and groups once it has arrived.
  useEffect(() => {
    if (!directory.ready) return;
    setRecipients((current) => {
      const resolve = (entries: RecipientEntry[]) => entries.map((entry) => directory.byId.get(entry.id) ?? entry);
      return { to: resolve(current.to), cc: resolve(current.cc), bcc: resolve(current.bcc) };
    });
  }, [directory.ready, directory.byId]);

  // The seed's file is saved with the draft as soon as it shows in the list.
  useEffect(() => {
    const id = seedToSave.current;
    if (!id || !attachments.entries.some((entry) => entry.id === id)) return;
    seedToSave.current = null;
    store.save().then(
      () => void refetchLists(queryClient),
      () => toast.error(SAVE_FAILED),
    );
  }, [attachments.entries, store, queryClient]);

  const onEditorReady = useCallback((editor: Editor | null, lastContent?: string) => {
    // The editor hook may hand over an editor it has already destroyed while it builds the next.
    editorRef.current = isLive(editor) ? editor : null;
    // An editor going away hands its text to the next one, so a rebuilt editor never starts empty.
    if (!editor && lastContent !== undefined) pendingContent.current = lastContent;
    if (isLive(editor) && pendingContent.current !== null) {
      editor.commands.setContent(pendingContent.current, { emitUpdate: false });
      pendingContent.current = null;
    }
  }, []);

  const change = <T,>(set: (value: T) => void) => (value: T) => {
    set(value);
    edited();
  };
  const setRecipientField = (field: RecipientField, entries: RecipientEntry[]) => {
    setRecipients((current) => ({ ...current, [field]: entries }));
    edited();
  };

  const afterSave = () => void refetchLists(queryClient);
  const sendingRef = useRef(false);
  const guard = useLeaveGuard({
    shouldHold: () => store.state.dirty && store.state.status !== 'sent' && !sendingRef.current,
    unloadCovered: () => safety.coveredByCheckpoint(),
    leaves,
    save: async () => {
      await saveBeforeLeaving(store);
      afterSave();
    },
    discard: () => safety.remove(),
  });

  const send = async () => {
    // One send per intent: a second Enter or click while one is on its way (or after it) does nothing.
    if (sendingRef.current || store.state.status === 'sent') return;
    const refusal = sendRefusal({
      editor: editorRef.current,
      to: recipients.to,
      subject: kind === 'compose' ? subject : null,
      encrypt: kind === 'compose' && encrypt,
      keyText,
      attachments: attachments.current(),
    });
    if (refusal) {
      toast.error(refusal);
      return;
    }
    setSending(true);
    sendingRef.current = true;
    const encrypted = kind === 'compose' && encrypt;
    try {
      const fields = readFields();
      const body = encrypted ? await encryptBody(fields.content, keyText.trim()) : fields.content;
      await sendFromDraft(store, (draft) =>
        sendMailMessage({
          ...(draft ?? {}),
          subject: fields.subject,
          body,
          to: fields.to,
          cc: fields.cc,
          bcc: fields.bcc,
          tags: fields.tags,
          attachmentIds: fields.attachmentIds,
          isEncrypted: encrypted,
        }),
      );
      safety.remove();
      toast.success(encrypted ? 'پیام رمزنگاری شده با موفقیت ارسال شد' : 'پیام با موفقیت ارسال شد');
      void refetchLists(queryClient);
      onSent?.();
      exitTo();
    } catch (error) {
      console.error('Send mail error:', error);
      toast.error('خطا در ارسال پیام');
    } finally {
      sendingRef.current = false;
      setSending(false);
    }
  };

  const panels = usePanelSizes(kind === 'compose' ? 'compose-panel-sizes' : 'draft-editor-panel-sizes');
  // The form and the body are built once and moved between the two layouts, never rebuilt:
  // the editor, a half-typed tag and a recipient search live through a window resize.
  const [formNode] = useState(() => createHtmlPortalNode({ attributes: { class: 'compose-portal' } }));
  const [contentNode] = useState(() => createHtmlPortalNode({ attributes: { class: 'compose-portal' } }));
  const formPanel: ReactNode = (
    <div className="compose-form">
      <div className="compose-field">
        <label className="compose-label" htmlFor={`${kind}-subject`}>
          موضوع
        </label>
        <input
          id={`${kind}-subject`}
          className="compose-input"
          placeholder="موضوع پیام..."
          value={subject}
          onChange={(event) => change(setSubject)(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey && !event.nativeEvent.isComposing) {
              event.preventDefault();
              void send();
            }
          }}
        />
      </div>
      <RecipientsPicker field="to" label="به (الزامی)" placeholder="گیرندگان را انتخاب کنید..." fields={recipients} directory={directory.entries} onChange={setRecipientField} />
      <RecipientsPicker field="cc" label="رونوشت (CC)" placeholder="گیرندگان رونوشت را انتخاب کنید..." fields={recipients} directory={directory.entries} onChange={setRecipientField} />
      <RecipientsPicker field="bcc" label="رونوشت مخفی (BCC)" placeholder="گیرندگان رونوشت مخفی را انتخاب کنید..." fields={recipients} directory={directory.entries} onChange={setRecipientField} />
      <AttachmentsField attachments={attachments} />
      <TagsField tags={tags} onChange={change(setTags)} />
      {kind === 'compose' && (
        <EncryptionBlock
          kind="message"
          enabled={encrypt}
          keyText={keyText}
          onChange={(on, key) => {
            setEncrypt(on);
            setKeyText(key);
          }}
        />
      )}
    </div>
  );
  const contentPanel: ReactNode = (
    <section className="compose-content" aria-label="محتوای پیام">
      <h2 className="compose-content-title">محتوای پیام</h2>
      <p className="mail-muted compose-content-hint">محتوای پیام خود را در اینجا بنویسید</p>
      <MailEditor label="محتوای پیام" onEdit={edited} onReady={onEditorReady} />
    </section>
  );

  return (
    <div className="compose-page">
      <header className="compose-header">
        <h1>{kind === 'compose' ? 'ایجاد پیام جدید' : 'ویرایش پیش‌نویس'}</h1>
        <span className="compose-save-state" aria-live="polite">
          {state.saving ? (
            <>
              <Loader2 size={16} className="mail-spin" aria-hidden />
              <Cloud size={16} aria-label="در حال ذخیره" />
            </>
          ) : (
            state.lastSavedAt && `آخرین ذخیره: ${clock.format(state.lastSavedAt)}`
          )}
        </span>
        {kind === 'compose' && encrypt && (
          <span className="compose-encrypted-mark">
            <Lock size={14} aria-hidden />
            رمزنگاری فعال
          </span>
        )}
        <span className="compose-header-actions">
          <button type="button" className="btn" onClick={exitTo}>
            انصراف
          </button>
          <button type="button" className="btn btn-primary" disabled={sending} onClick={() => void send()}>
            {sending ? <Loader2 size={16} className="mail-spin" aria-hidden /> : <Send size={16} aria-hidden />}
            {sending ? 'در حال ارسال...' : kind === 'compose' && encrypt ? 'ارسال رمزنگاری شده' : 'ارسال'}
          </button>
        </span>
      </header>
      {notice}
      {olderCopy && (
        <div className="compose-conflict" role="alert">
          <span>این پیش‌نویس پس از نسخه‌ی نگه‌داشته‌ی شما جای دیگری ذخیره شده است. متن شما اینجاست.</span>
          <button
            type="button"
            className="btn"
            onClick={() => {
              store.restore(olderCopy.id, olderCopy.version);
              safety.writeNow();
              setOlderCopy(null);
            }}
          >
            نگه داشتن متن من
          </button>
          <button
            type="button"
            className="btn"
            onClick={() => {
              safety.remove();
              showDraft(olderCopy);
              setOlderCopy(null);
            }}
          >
            باز کردن نسخه ذخیره‌شده
          </button>
        </div>
      )}
      {state.conflict && (
        <div className="compose-conflict" role="alert">
          <span>{state.conflict.message}</span>
          {state.conflict.currentVersion !== null && <small className="mail-muted">{`نسخه سرور: ${persianNumber(state.conflict.currentVersion)}`}</small>}
          <button type="button" className="btn" onClick={() => window.location.reload()}>
            بارگذاری مجدد
          </button>
          <button type="button" className="btn" onClick={() => store.dismissConflict()}>
            بستن
          </button>
        </div>
      )}
      {narrow ? (
        <div className="compose-tabs">
          <div role="tablist" aria-label="بخش‌های پیام" className="compose-tablist">
            <button type="button" role="tab" aria-selected={tab === 'info'} onClick={() => setTab('info')}>
              اطلاعات
            </button>
            <button type="button" role="tab" aria-selected={tab === 'content'} onClick={() => setTab('content')}>
              محتوا
            </button>
          </div>
          <div role="tabpanel" hidden={tab !== 'info'} className="compose-scroll">
            <OutPortal node={formNode} />
          </div>
          <div role="tabpanel" hidden={tab !== 'content'} className="compose-scroll">
            <OutPortal node={contentNode} />
          </div>
        </div>
      ) : (
        <Group orientation="horizontal" className="compose-panels" defaultLayout={panels.layout} onLayoutChange={panels.onLayoutChange}>
          <Panel id="form" minSize="20%" maxSize="80%">
            <div className="compose-scroll">
              <OutPortal node={formNode} />
            </div>
          </Panel>
          <Separator className="mail-separator" aria-label="تغییر اندازه پنل‌ها" />
          <Panel id="content" minSize="20%" maxSize="80%">
            <div className="compose-scroll">
              <OutPortal node={contentNode} />
            </div>
          </Panel>
        </Group>
      )}
      <InPortal node={formNode}>{formPanel}</InPortal>
      <InPortal node={contentNode}>{contentPanel}</InPortal>
      {guard}
    </div>
  );
}
