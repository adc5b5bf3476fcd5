import * as Dialog from '@radix-ui/react-dialog';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { Copy, Download, Eye, EyeOff, KeyRound, RefreshCw, ShieldCheck, ShieldOff, Trash2 } from 'lucide-react';
import { useEffect, useReducer, useRef, useState, type ReactNode } from 'react';
import { toast } from 'sonner';
import { apiErrorCode, apiErrorMessage, isToastworthyError } from '../core/api/api-error';
import { generateMessageKey, isValidKey, KEY_FILE_NAME, maskKey } from '../core/crypto';
import { downloadText } from '../core/downloads';
import { deleteEncryptionKey, setEncryptionKey, type EncryptionKeyRecord } from './api';
import { encryptionKeyQuery, encryptionKeyQueryKey } from './encryption-key-queries';
import { initialWizardState, keyWizardReducer, WIZARD_STEPS, wizardStepIndex } from './key-wizard';
import './encryption-keys.css';
import { persianNumber } from '../core/format/persian-number';

export const LOAD_FAILED = 'خطا در بارگذاری کلید رمزنگاری';
export const SAVE_FAILED = 'خطا در ذخیره کلید';
export const DELETE_FAILED = 'خطا در حذف کلید';
export const COPY_FAILED = 'کپی کلید ممکن نشد';
/** How long the copy button says "کپی شد". */
export const COPIED_MARK_MS = 2000;

/**
 * The page's own failure toast for a key change: beside the data layer's general toast for
 * network and server faults, the page's text; for other refusals the message of the problem's
 * code, or the page's text when the answer has none.
 */
function toastKeyChangeFailure(error: unknown, pageText: string): void {
  if (isToastworthyError(error) || apiErrorCode(error) === null) toast.error(pageText);
  else toast.error(apiErrorMessage(error));
}

function StatusCard({ icon, title, text, children }: { icon: ReactNode; title: string; text?: string; children?: ReactNode }) {
  return (
    <section className="key-card" aria-label={title}>
      <div className="key-card-head">
        {icon}
        <div>
          <h2>{title}</h2>
          {text && <p>{text}</p>}
        </div>
      </div>
      {children}
    </section>
  );
}

function KeyDialog({
  open,
  onOpenChange,
  title,
  description,
  children,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  description: ReactNode;
  children: ReactNode;
}) {
  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-content key-dialog" dir="rtl">
          <Dialog.Title>{title}</Dialog.Title>
          <Dialog.Description asChild>
            <div className="key-dialog-text">{description}</div>
          </Dialog.Description>
          {children}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

/** Generates a key, saves its file and registers it; closing forgets the generated key. */
function KeyWizard({ open, regenerate, onClose }: { open: boolean; regenerate: boolean; onClose: () => void }) {
  const client = useQueryClient();
  const [state, dispatch] = useReducer(keyWizardReducer, initialWizardState);
  const save = useMutation({
    mutationFn: (key: string) => setEncryptionKey(key),
    meta: { errorToast: true },
    onSuccess: (record) => {
      client.setQueryData<EncryptionKeyRecord>(encryptionKeyQueryKey, record);
      dispatch({ type: 'saved' });
      toast.success('کلید رمزنگاری با موفقیت ذخیره شد');
    },
    onError: (error) => {
      dispatch({ type: 'save-failed' });
      toastKeyChangeFailure(error, SAVE_FAILED);
    },
  });

  const close = () => {
    dispatch({ type: 'reset' });
    onClose();
  };

  const start = async () => {
    dispatch({ type: 'start' });
    try {
      dispatch({ type: 'generated', key: (await generateMessageKey()).privateKey });
    } catch {
      toast.error('خطا در تولید کلید');
      dispatch({ type: 'generation-failed' });
    }
  };

  const step = wizardStepIndex(state);
  return (
    <KeyDialog
      open={open}
      onOpenChange={(next) => !next && close()}
      title={regenerate ? 'بازتولید کلید رمزنگاری' : 'فعال‌سازی رمزنگاری'}
      description="یک جفت کلید برای رمزنگاری پیام‌ها تولید کنید. کلید خصوصی فقط یک‌بار قابل دانلود است."
    >
      <ol className="wizard-steps" aria-label="مراحل">
        {WIZARD_STEPS.map((label, index) => (
          <li key={label} className={index <= step ? 'reached' : undefined} aria-current={index === step ? 'step' : undefined}>
            <span className="wizard-step-number">{persianNumber(index + 1)}</span>
            {label}
          </li>
        ))}
      </ol>
      <div className="wizard-body">
        {state.step === 'idle' && (
          <button type="button" className="btn btn-primary" onClick={() => void start()}>
            <KeyRound size={16} aria-hidden />
            شروع تولید کلید
          </button>
        )}
        {state.step === 'generating' && (
          <p role="status" className="wizard-status">
            <span className="spinner small" aria-hidden />
            در حال تولید کلید...
          </p>
        )}
        {state.step === 'download' && (
          <>
            <code className="key-text" dir="ltr">
              {maskKey(state.key)}
            </code>
            <button
              type="button"
              className="btn"
              onClick={async () => {
                if (await downloadText(state.key, KEY_FILE_NAME)) dispatch({ type: 'downloaded' });
              }}
            >
              <Download size={16} aria-hidden />
              {state.downloaded ? 'دانلود شد — می‌توانید دوباره دانلود کنید' : 'دریافت کلید خصوصی'}
            </button>
            <button
              type="button"
              className="btn btn-primary"
              disabled={state.saving}
              onClick={() => {
                if (!isValidKey(state.key)) {
                  toast.error('کلید تولید شده نامعتبر است');
                  return;
                }
                dispatch({ type: 'saving' });
                save.mutate(state.key);
              }}
            >
              {state.saving ? 'در حال ذخیره...' : 'ذخیره'}
            </button>
          </>
        )}
        {state.step === 'done' && <p className="wizard-status">کلید رمزنگاری با موفقیت ذخیره شد</p>}
      </div>
      <div className="dialog-actions">
        <button type="button" className="btn" onClick={close}>
          {state.step === 'done' ? 'بستن' : 'انصراف'}
        </button>
      </div>
    </KeyDialog>
  );
}

/** The registered key: shown masked or whole, copied, saved again, regenerated or deleted. */
function ActiveKey({ keyText, onRegenerate }: { keyText: string; onRegenerate: () => void }) {
  const client = useQueryClient();
  const [shown, setShown] = useState(false);
  const [copied, setCopied] = useState(false);
  const [confirmDelete, setConfirmDelete] = useState(false);
  const [warnRegenerate, setWarnRegenerate] = useState(false);
  const copiedTimer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(copiedTimer.current), []);

  const remove = useMutation({
    mutationFn: () => deleteEncryptionKey(),
    meta: { errorToast: true },
    onSuccess: () => {
      client.setQueryData<EncryptionKeyRecord>(encryptionKeyQueryKey, { encryptionPublicKey: null });
      setConfirmDelete(false);
      toast.success('کلید رمزنگاری حذف شد');
    },
    onError: (error) => toastKeyChangeFailure(error, DELETE_FAILED),
  });

  const copy = async () => {
    try {
      await navigator.clipboard.writeText(keyText);
    } catch {
      toast.error(COPY_FAILED);
      return;
    }
    toast.success('کلید عمومی کپی شد');
    setCopied(true);
    window.clearTimeout(copiedTimer.current);
    copiedTimer.current = window.setTimeout(() => setCopied(false), COPIED_MARK_MS);
  };

  return (
    <StatusCard icon={<ShieldCheck size={28} className="key-icon on" aria-hidden />} title="رمزنگاری فعال است" text="کلید عمومی شما روی سرور ثبت شده است.">
      <code className="key-text" dir="ltr" aria-label="کلید عمومی">
        {shown ? keyText : maskKey(keyText)}
      </code>
      <div className="key-actions">
        <button type="button" className="btn" onClick={() => setShown(!shown)}>
          {shown ? <EyeOff size={16} aria-hidden /> : <Eye size={16} aria-hidden />}
          {shown ? 'مخفی کردن' : 'نمایش کلید عمومی'}
        </button>
        <button type="button" className="btn" onClick={() => void copy()}>
          <Copy size={16} aria-hidden />
          {copied ? 'کپی شد' : 'کپی کلید عمومی'}
        </button>
        <button type="button" className="btn" onClick={() => void downloadText(keyText, KEY_FILE_NAME)}>
          <Download size={16} aria-hidden />
          ذخیره فایل کلید
        </button>
        <button type="button" className="btn" onClick={() => setWarnRegenerate(true)}>
          <RefreshCw size={16} aria-hidden />
          بازتولید کلید
        </button>
        <button type="button" className="btn btn-danger" onClick={() => setConfirmDelete(true)}>
          <Trash2 size={16} aria-hidden />
          حذف کلیدها
        </button>
      </div>

      <KeyDialog
        open={warnRegenerate}
        onOpenChange={setWarnRegenerate}
        title="بازتولید کلید رمزنگاری"
        description={
          <>
            <p>با ساختن کلید تازه، کلید فعلی از سرور برداشته می‌شود و پیام‌هایی که با آن رمزنگاری شده‌اند فقط با همین کلید فعلی خوانده می‌شوند.</p>
            <p>پیش از ادامه، فایل کلید فعلی را ذخیره کنید.</p>
          </>
        }
      >
        <div className="dialog-actions">
          <button type="button" className="btn" onClick={() => void downloadText(keyText, KEY_FILE_NAME)}>
            <Download size={16} aria-hidden />
            ذخیره کلید فعلی
          </button>
          <button
            type="button"
            className="btn btn-primary"
            onClick={() => {
              setWarnRegenerate(false);
              onRegenerate();
            }}
          >
            ادامه
          </button>
          <Dialog.Close className="btn">انصراف</Dialog.Close>
        </div>
      </KeyDialog>

      <KeyDialog
        open={confirmDelete}
        onOpenChange={setConfirmDelete}
        title="حذف کلیدهای رمزنگاری"
        description={
          <>
            <p>با حذف کلید عمومی از سرور، رمزنگاری پیام برای حساب شما غیرفعال می‌شود.</p>
            <p>دیگران دیگر نمی‌توانند با کلید عمومی فعلی پیام‌های شما را بخوانند و شما نمی‌توانید پیام رمزنگاری‌شده ارسال کنید مگر این‌که کلید جدیدی بسازید.</p>
          </>
        }
      >
        <div className="dialog-actions">
          <button type="button" className="btn btn-danger" disabled={remove.isPending} onClick={() => remove.mutate()}>
            حذف کلیدها
          </button>
          <Dialog.Close className="btn">انصراف</Dialog.Close>
        </div>
      </KeyDialog>
    </StatusCard>
  );
}

/**
 * "تنظیمات رمزنگاری": the person's message key. A failed load is shown as an error with a retry,
 * never as "no key", so nobody is invited to overwrite the only copy on the server.
 */
export function EncryptionKeyPage() {
  const key = useQuery(encryptionKeyQuery());
  const [wizard, setWizard] = useState<{ open: boolean; regenerate: boolean }>({ open: false, regenerate: false });
  const toastedFailure = useRef(0);

  useEffect(() => {
    if (key.isError && key.errorUpdatedAt !== toastedFailure.current) {
      toastedFailure.current = key.errorUpdatedAt;
      toast.error(LOAD_FAILED);
    }
  }, [key.isError, key.errorUpdatedAt]);

  let body: ReactNode;
  if (key.isPending) {
    body = (
      <p role="status" className="wizard-status">
        <span className="spinner small" aria-hidden />
        در حال بارگذاری...
      </p>
    );
  } else if (key.isError) {
    body = (
      <StatusCard icon={<ShieldOff size={28} className="key-icon error" aria-hidden />} title={LOAD_FAILED} text={apiErrorMessage(key.error)}>
        <div className="key-actions">
          <button type="button" className="btn btn-primary" disabled={key.isFetching} onClick={() => void key.refetch()}>
            <RefreshCw size={16} aria-hidden />
            تلاش دوباره
          </button>
        </div>
      </StatusCard>
    );
  } else if (key.data.encryptionPublicKey === null) {
    body = (
      <StatusCard
        icon={<ShieldOff size={28} className="key-icon" aria-hidden />}
        title="رمزنگاری غیرفعال است"
        text="برای محافظت از پیام‌های خود، رمزنگاری را فعال کنید."
      >
        <div className="key-actions">
          <button type="button" className="btn btn-primary" onClick={() => setWizard({ open: true, regenerate: false })}>
            <KeyRound size={16} aria-hidden />
            فعال‌سازی رمزنگاری
          </button>
        </div>
      </StatusCard>
    );
  } else {
    body = <ActiveKey keyText={key.data.encryptionPublicKey} onRegenerate={() => setWizard({ open: true, regenerate: true })} />;
  }

  return (
    <div className="key-page">
      <h2 className="key-page-title">تنظیمات رمزنگاری</h2>
      {body}
      <p className="key-note">
        کلید عمومی روی سرور نگه داشته می‌شود و همان کلیدی است که پیام‌ها با آن رمزنگاری می‌شوند؛ پس رمزنگاری از متن پیام‌ها در
        پایگاه داده محافظت می‌کند، اما سرور می‌تواند آن‌ها را بخواند.
      </p>
      <KeyWizard open={wizard.open} regenerate={wizard.regenerate} onClose={() => setWizard({ open: false, regenerate: false })} />
    </div>
  );
}

export const Component = EncryptionKeyPage;
