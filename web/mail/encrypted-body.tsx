import * as Dialog from '@radix-ui/react-dialog';
import { DialogHead } from './dialog-head';
import { Lock, LockOpen } from 'lucide-react';
import { useRef, useState } from 'react';
import { toast } from 'sonner';
import { sanitizeMessageHtmlOnce } from '../core/html/sanitize';

/** The key checks and the decryption an encrypted body needs. */
export interface BodyCrypto {
  isValidKey(text: string): boolean;
  decrypt(body: string, keyText: string): Promise<string>;
  readKeyFile(file: File): Promise<string>;
}

export const MAX_MASK = 60;
const DECRYPT_FAILED = 'رمزگشایی ناموفق بود — کلید نامعتبر است';

type KeyCheck = { ok: true } | { ok: false; error: string } | null;

function checkKey(crypto: BodyCrypto, key: string): KeyCheck {
  if (!key) return { ok: false, error: 'کلید عمومی الزامی است' };
  return crypto.isValidKey(key) ? { ok: true } : { ok: false, error: 'کلید نامعتبر است' };
}

function DecryptDialog({
  crypto,
  body,
  open,
  onOpenChange,
  onDecrypted,
}: {
  crypto: BodyCrypto;
  body: string;
  open: boolean;
  onOpenChange(open: boolean): void;
  onDecrypted(plain: string): void;
}) {
  const [key, setKey] = useState('');
  const [shown, setShown] = useState(false);
  const [check, setCheck] = useState<KeyCheck>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const file = useRef<HTMLInputElement>(null);

  const take = (text: string) => {
    const trimmed = text.trim();
    setKey(trimmed);
    setFailure(null);
    setCheck(trimmed ? checkKey(crypto, trimmed) : null);
  };
  const loadFile = async (picked: File | undefined) => {
    if (!picked) return;
    let text: string;
    try {
      text = await crypto.readKeyFile(picked);
    } catch {
      setCheck({ ok: false, error: 'خطا در خواندن فایل کلید' });
      return;
    }
    if (!crypto.isValidKey(text)) {
      setCheck({ ok: false, error: 'فایل انتخاب شده کلید معتبری نیست' });
      return;
    }
    take(text);
  };
  const copy = async () => {
    try {
      await navigator.clipboard.writeText(key);
      toast.success('کپی شد');
    } catch {
      toast.error('کپی کلید ممکن نشد');
    }
  };
  const decrypt = async () => {
    const checked = checkKey(crypto, key);
    setCheck(checked);
    if (!checked?.ok) return;
    setBusy(true);
    setFailure(null);
    try {
      const plain = await crypto.decrypt(body, key);
      toast.success('پیام با موفقیت رمزگشایی شد');
      onDecrypted(plain);
    } catch (reason) {
      setFailure(reason instanceof Error && reason.message ? reason.message : DECRYPT_FAILED);
    } finally {
      setBusy(false);
    }
  };
  const masked = '•'.repeat(Math.min(key.length, MAX_MASK));
  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-content mail-decrypt" dir="rtl">
          <DialogHead title="رمزگشایی پیام" />
          <Dialog.Description>کلید عمومی فرستنده را وارد کنید تا محتوای پیام نمایش داده شود. کلید فقط در مرورگر شما استفاده می‌شود.</Dialog.Description>
          <p className="mail-muted">کلید عمومی را از فرستنده دریافت کنید (از بخش «کلیدهای رمزنگاری» در تنظیمات حساب آن‌ها).</p>
          <label className="mail-field">
            <span>کلید عمومی فرستنده *</span>
            <textarea
              dir="ltr"
              rows={3}
              spellCheck={false}
              autoComplete="off"
              placeholder="کلید عمومی را اینجا جایگذاری کنید..."
              readOnly={!shown}
              value={shown ? key : masked}
              aria-invalid={check?.ok === false}
              onPaste={(event) => {
                event.preventDefault();
                take(event.clipboardData.getData('text'));
              }}
              onChange={(event) => {
                if (shown) take(event.target.value);
              }}
            />
          </label>
          <div className="mail-key-tools">
            <button type="button" className="btn" onClick={() => setShown((value) => !value)}>
              {shown ? 'مخفی کردن' : 'نمایش کلید'}
            </button>
            <button type="button" className="btn" onClick={() => file.current?.click()}>
              بارگذاری از فایل
            </button>
            <button type="button" className="btn" disabled={!key} onClick={() => void copy()}>
              کپی
            </button>
            <input
              ref={file}
              type="file"
              accept=".key,.txt"
              hidden
              aria-hidden="true"
              tabIndex={-1}
              onChange={(event) => {
                void loadFile(event.target.files?.[0]);
                event.target.value = '';
              }}
            />
          </div>
          {check && (
            <p className={check.ok ? 'mail-form-ok' : 'mail-form-error'} role={check.ok ? 'status' : 'alert'}>
              {check.ok ? 'کلید معتبر است' : check.error}
            </p>
          )}
          {failure && (
            <p className="mail-form-error" role="alert">
              {failure}
            </p>
          )}
          <div className="mail-dialog-actions">
            <button type="button" className="btn btn-primary" disabled={busy} onClick={() => void decrypt()}>
              {busy ? 'در حال رمزگشایی...' : 'رمزگشایی'}
            </button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

/**
 * An encrypted body: a card until the reader's key opens it, then the sanitized text with "قفل مجدد".
 * The plain text lives only in this component's memory and is sanitized before it is shown.
 */
export function EncryptedBody({ body, crypto }: { body: string; crypto: BodyCrypto }) {
  const [open, setOpen] = useState(false);
  const [plain, setPlain] = useState<string | null>(null);
  if (plain)
    return (
      <div className="mail-decrypted">
        <div className="mail-banner" role="status">
          <LockOpen size={16} aria-hidden />
          <span>پیام رمزگشایی شد — محتوا فقط در مرورگر شما نمایش داده می‌شود</span>
          <button type="button" className="btn" onClick={() => setPlain(null)}>
            <Lock size={14} aria-hidden />
            قفل مجدد
          </button>
        </div>
        <div className="mail-body" dangerouslySetInnerHTML={{ __html: sanitizeMessageHtmlOnce(plain) }} />
      </div>
    );
  return (
    <div className="mail-encrypted-card">
      <Lock size={28} aria-hidden />
      <h3>پیام رمزنگاری شده</h3>
      <p>این پیام توسط فرستنده رمزنگاری شده است. برای خواندن آن باید کلید عمومی فرستنده را وارد کنید.</p>
      <p className="mail-muted">کلید عمومی فرستنده در پروفایل آن‌ها موجود است. می‌توانید آن را از تنظیمات حساب کاربری‌شان دریافت کنید.</p>
      <button type="button" className="btn btn-primary" onClick={() => setOpen(true)}>
        رمزگشایی پیام
      </button>
      {open && (
        <DecryptDialog
          crypto={crypto}
          body={body}
          open
          onOpenChange={setOpen}
          onDecrypted={(html) => {
            // The key stays in the dialog, which goes away now; only the text is kept until "قفل مجدد".
            setPlain(html);
            setOpen(false);
          }}
        />
      )}
    </div>
  );
}
