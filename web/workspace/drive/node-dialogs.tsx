import { useEffect, useRef, useState, type FormEvent } from 'react';
import { toast } from 'sonner';
import { apiErrorMessage } from '../../core/api/api-error';
import { DialogActions, ModalDialog } from '../../core/dialog/modal-dialog';
import { createShareLink } from './api';
import { dateTimeText } from './format';
import { fetchAsFile, IMPORT_FAILED, IMPORT_TOO_LARGE, importAddress, ImportTooLargeError } from './import-url';
import type { DriveNode, ShareLink } from './model';
import type { DriveActions } from './use-drive-actions';

/** Which dialog the page shows, if any. */
export type DriveDialog =
  | { kind: 'create-folder' }
  | { kind: 'rename'; node: DriveNode }
  | { kind: 'delete'; node: DriveNode }
  | { kind: 'share-link'; node: DriveNode }
  | { kind: 'import' }
  | { kind: 'send-to-chat'; node: DriveNode };

interface DialogProps {
  onClose(): void;
}

/** A dialog asking for one name: a new folder's or a node's new one. Blank is refused. */
export function NameDialog({
  title,
  initial,
  confirm,
  onSubmit,
  onClose,
}: DialogProps & { title: string; initial: string; confirm: string; onSubmit(name: string): Promise<boolean> }) {
  const [name, setName] = useState(initial);
  const [busy, setBusy] = useState(false);
  const [blank, setBlank] = useState(false);
  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (!name.trim()) return setBlank(true);
    setBusy(true);
    const done = await onSubmit(name);
    setBusy(false);
    if (done) onClose();
  };
  return (
    <ModalDialog open onOpenChange={(open) => !open && onClose()} title={title}>
      <form onSubmit={(event) => void submit(event)} className="field">
        <label className="field">
          نام
          <input
            value={name}
            autoFocus
            maxLength={255}
            aria-invalid={blank || undefined}
            onChange={(event) => {
              setName(event.target.value);
              setBlank(false);
            }}
          />
        </label>
        {blank && <span className="drive-field-error" role="alert">نام را وارد کنید</span>}
      </form>
      <DialogActions label={confirm} disabled={busy} onConfirm={() => void submit()} />
    </ModalDialog>
  );
}

export function DeleteDialog({ node, actions, onClose }: DialogProps & { node: DriveNode; actions: DriveActions }) {
  const [busy, setBusy] = useState(false);
  return (
    <ModalDialog
      open
      alert
      onOpenChange={(open) => !open && onClose()}
      title="حذف شود؟"
      description={node.kind === 'folder' ? 'تمام محتویات پوشه هم حذف می‌شوند.' : 'این فایل برای همیشه حذف می‌شود.'}
    >
      <p className="drive-dialog-name" dir="auto">{node.name}</p>
      <DialogActions
        label="حذف"
        danger
        disabled={busy}
        onConfirm={() => {
          setBusy(true);
          void actions.remove(node).then((done) => (done ? onClose() : setBusy(false)));
        }}
      />
    </ModalDialog>
  );
}

/** Makes a one-time link when it opens and shows it with its expiry and a copy button. */
export function ShareLinkDialog({ node, onClose }: DialogProps & { node: DriveNode }) {
  const [link, setLink] = useState<ShareLink | null>(null);
  const [error, setError] = useState<string | null>(null);
  const asked = useRef(false);
  useEffect(() => {
    // Once per opening: every link made is a link that works.
    if (asked.current) return;
    asked.current = true;
    createShareLink(node.id).then(setLink, (reason: unknown) => setError(apiErrorMessage(reason)));
  }, [node.id]);
  const copy = async () => {
    if (!link) return;
    try {
      await navigator.clipboard.writeText(link.url);
      toast.success('کپی شد');
    } catch {
      toast.error('کپی لینک ممکن نشد');
    }
  };
  return (
    <ModalDialog
      open
      onOpenChange={(open) => !open && onClose()}
      title="لینک دانلود یک‌بارمصرف"
      description={`این لینک فقط یک بار قابل باز کردن است. انقضا: ${link ? dateTimeText(link.expiresAt) : '—'}`}
    >
      {error && <p className="drive-field-error" role="alert">{error}</p>}
      {!link && !error && <p role="status">در حال ساخت لینک…</p>}
      {link && <input readOnly className="ltr drive-dialog-input" aria-label="لینک" value={link.url} onFocus={(event) => event.target.select()} />}
      <div className="dialog-actions">
        <button type="button" className="btn btn-primary" disabled={!link} onClick={() => void copy()}>
          کپی لینک
        </button>
        <button type="button" className="btn" onClick={onClose}>
          بستن
        </button>
      </div>
    </ModalDialog>
  );
}

/** "دریافت از آدرس": fetches a web address from this page and queues it as an upload. */
export function ImportDialog({ onImported, onClose }: DialogProps & { onImported(file: File): void }) {
  const [text, setText] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  // Closing the dialog stops the fetch: nothing lands later in a folder the person has left.
  const running = useRef<AbortController | null>(null);
  useEffect(() => () => running.current?.abort(), []);
  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    const address = importAddress(text);
    if ('error' in address) return setError(address.error);
    const controller = new AbortController();
    running.current = controller;
    setBusy(true);
    try {
      const file = await fetchAsFile(address.url, { signal: controller.signal });
      if (controller.signal.aborted) return;
      onImported(file);
      onClose();
    } catch (reason) {
      if (controller.signal.aborted) return;
      console.warn('Import from address error:', reason);
      setError(reason instanceof ImportTooLargeError ? IMPORT_TOO_LARGE : IMPORT_FAILED);
      setBusy(false);
    }
  };
  return (
    <ModalDialog open onOpenChange={(open) => !open && onClose()} title="دریافت از آدرس" description="فایل از این آدرس گرفته و در این پوشه بارگذاری می‌شود.">
      <form onSubmit={(event) => void submit(event)}>
        <label className="field">
          آدرس فایل
          <input
            className="ltr"
            value={text}
            autoFocus
            placeholder="https://"
            aria-invalid={error !== null || undefined}
            onChange={(event) => {
              setText(event.target.value);
              setError(null);
            }}
          />
        </label>
        {error && <p className="drive-field-error" role="alert">{error}</p>}
      </form>
      <DialogActions label={busy ? 'در حال دریافت…' : 'دریافت'} disabled={busy} onConfirm={() => void submit()} />
    </ModalDialog>
  );
}
