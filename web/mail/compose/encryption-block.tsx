import { Eye, EyeOff, FileKey, Lock } from 'lucide-react';
import { useId, useRef, useState } from 'react';
import { isValidKey, readKeyFile } from '../../core/crypto';

type Kind = 'message' | 'reply';

const TEXTS: Record<Kind, { toggle: string; warning: string; valid: string }> = {
  message: {
    toggle: 'رمزنگاری پیام',
    warning: 'پیام با کلید خصوصی شما رمزنگاری می‌شود. گیرنده باید کلید عمومی شما را برای رمزگشایی وارد کند.',
    valid: 'کلید معتبر است — پیام رمزنگاری خواهد شد',
  },
  reply: {
    toggle: 'رمزنگاری پاسخ',
    warning: 'پاسخ با کلید خصوصی شما رمزنگاری می‌شود. گیرنده باید کلید عمومی شما را برای رمزگشایی وارد کند.',
    valid: 'کلید معتبر است — پاسخ رمزنگاری خواهد شد',
  },
};

/** The key checks before an encrypted send, in order; null when the key will do. */
export function keyRefusal(keyText: string): string | null {
  if (keyText.trim() === '') return 'کلید خصوصی الزامی است';
  if (!isValidKey(keyText.trim())) return 'کلید خصوصی نامعتبر است';
  return null;
}

/**
 * The encryption option: a switch, and while on the key (masked unless shown, typed, pasted or
 * read from a ".key" / ".txt" file). Turning it off forgets the key; the key is never stored.
 */
export function EncryptionBlock({
  kind,
  enabled,
  keyText,
  onChange,
}: {
  kind: Kind;
  enabled: boolean;
  keyText: string;
  onChange(enabled: boolean, keyText: string): void;
}) {
  const texts = TEXTS[kind];
  const [shown, setShown] = useState(false);
  const [fileError, setFileError] = useState<string | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const fieldId = useId();
  const typed = keyText.trim();
  const loadFile = async (file: File | undefined) => {
    if (!file) return;
    try {
      const text = await readKeyFile(file);
      if (!isValidKey(text)) {
        setFileError('فایل انتخاب شده کلید معتبری نیست');
        return;
      }
      setFileError(null);
      onChange(true, text);
    } catch {
      setFileError('خطا در خواندن فایل کلید');
    }
  };
  return (
    <div className="compose-encryption">
      <label className="compose-switch">
        <input
          type="checkbox"
          role="switch"
          checked={enabled}
          onChange={(event) => {
            setFileError(null);
            onChange(event.target.checked, '');
          }}
        />
        <Lock size={16} aria-hidden />
        {texts.toggle}
      </label>
      {enabled && (
        <>
          <p className="compose-warning">{texts.warning}</p>
          <label className="compose-label" htmlFor={fieldId}>
            کلید خصوصی شما
          </label>
          <input
            id={fieldId}
            className="compose-key"
            dir="ltr"
            type={shown ? 'text' : 'password'}
            autoComplete="off"
            spellCheck={false}
            placeholder="کلید خصوصی (Base64) را اینجا وارد یا جایگذاری کنید..."
            value={keyText}
            onChange={(event) => onChange(true, event.target.value)}
          />
          <div className="mail-key-tools">
            <button type="button" className="btn" onClick={() => setShown((value) => !value)}>
              {shown ? <EyeOff size={16} aria-hidden /> : <Eye size={16} aria-hidden />}
              {shown ? 'مخفی کردن کلید' : 'نمایش کلید'}
            </button>
            <button type="button" className="btn" onClick={() => fileInput.current?.click()}>
              <FileKey size={16} aria-hidden />
              بارگذاری از فایل
            </button>
            <input
              ref={fileInput}
              type="file"
              accept=".key,.txt"
              hidden
              onChange={(event) => {
                const file = event.target.files?.[0];
                event.target.value = '';
                void loadFile(file);
              }}
            />
          </div>
          {fileError && <p className="mail-form-error" role="alert">{fileError}</p>}
          {!fileError && typed !== '' && (isValidKey(typed) ? <p className="mail-form-ok">{texts.valid}</p> : <p className="mail-form-error">کلید وارد شده نامعتبر است</p>)}
        </>
      )}
    </div>
  );
}
