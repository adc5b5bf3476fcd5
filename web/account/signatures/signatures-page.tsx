import * as Dialog from '@radix-ui/react-dialog';
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { MoreVertical, PenLine, Plus, Star, Trash2 } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { toast } from 'sonner';
import { newClientId } from '../../core/api/value-formats';
import { getTenantDomain } from '../../core/config/runtime-config';
import { useAuth } from '../../core/session/auth-provider';
import { DialogHead } from '../../mail/dialog-head';
import { addSignature, loadSignatures, makeDefault, removeSignature, sampleSignatures, saveSignatures, signaturesKey, updateSignature, type Signature } from './signature-store';
import { AccountCard, CardFormEnd, cardDate } from '../templates/account-card';
import { ConfirmDeleteDialog } from '../templates/confirm-delete-dialog';
import '../../mail/mail.css';
import '../templates/account-cards.css';

function SignatureDialog({
  open,
  onOpenChange,
  editing,
  onSave,
}: {
  open: boolean;
  onOpenChange(open: boolean): void;
  editing: Signature | null;
  onSave(fields: { name: string; content: string }): void;
}) {
  const [name, setName] = useState('');
  const [content, setContent] = useState('');
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    if (!open) return;
    setName(editing?.name ?? '');
    setContent(editing?.content ?? '');
    setError(null);
  }, [open, editing]);
  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-content account-card-dialog" dir="rtl">
          <DialogHead title={editing ? 'ویرایش امضا' : 'ایجاد امضا'} />
          <Dialog.Description className="mail-muted">{editing ? 'محتوای امضا را ویرایش کنید.' : 'یک امضای جدید برای استفاده در پیام‌های خود ایجاد کنید.'}</Dialog.Description>
          <form
            onSubmit={(event) => {
              event.preventDefault();
              if (name.trim() === '') {
                setError('لطفاً نام امضا را وارد کنید');
                return;
              }
              onSave({ name, content });
            }}
          >
            <label className="mail-field">
              نام امضا *
              <input value={name} placeholder="مثال: امضای اصلی" onChange={(event) => setName(event.target.value)} />
            </label>
            <label className="mail-field">
              محتوای امضا *
              <textarea rows={5} value={content} onChange={(event) => setContent(event.target.value)} style={{ fontFamily: 'inherit' }} />
            </label>
            <CardFormEnd error={error} submitLabel={editing ? 'ذخیره تغییرات' : 'ایجاد امضا'} />
          </form>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

/** `/account/signatures`: the person's text signatures, kept on this device per organization and person. */
export function SignaturesPage() {
  const { user } = useAuth();
  const key = signaturesKey(getTenantDomain() ?? window.location.host, user?.id ?? 'signed-out');
  const samples = useMemo(() => () => sampleSignatures(new Date(), user?.full_name ?? ''), [user?.full_name]);
  const [list, setList] = useState<Signature[]>(() => loadSignatures(key, samples));
  const [dialog, setDialog] = useState<{ editing: Signature | null } | null>(null);
  const [deleting, setDeleting] = useState<Signature | null>(null);
  const change = (next: Signature[], message: string) => {
    setList(next);
    saveSignatures(key, next);
    toast.success(message);
  };
  return (
    <div className="account-cards-page">
      <div className="account-cards-head">
        <button type="button" className="btn btn-primary" onClick={() => setDialog({ editing: null })}>
          <Plus size={16} aria-hidden />
          ایجاد امضای جدید
        </button>
      </div>
      {list.length === 0 ? (
        <div className="account-cards-empty">
          <PenLine size={32} aria-hidden />
          <strong>امضایی وجود ندارد</strong>
          <span className="mail-muted">برای شروع، یک امضای جدید ایجاد کنید.</span>
        </div>
      ) : (
        <ul className="account-cards" aria-label="امضاها">
          {list.map((signature) => (
            <AccountCard
              key={signature.id}
              title={signature.name}
              chip={signature.isDefault ? 'پیش‌فرض' : null}
              text={signature.content}
              details={<small className="mail-muted">{`آخرین استفاده: ${signature.lastUsedAt ? cardDate(signature.lastUsedAt) : '—'}`}</small>}
              createdAt={signature.createdAt}
              menu={
                <DropdownMenu.Root dir="rtl">
                  <DropdownMenu.Trigger className="mail-icon-button account-card-menu" aria-label={`عملیات ${signature.name}`}>
                    <MoreVertical size={16} aria-hidden />
                  </DropdownMenu.Trigger>
                  <DropdownMenu.Portal>
                    <DropdownMenu.Content className="menu" align="end">
                      <DropdownMenu.Item className="menu-item" onSelect={() => change(makeDefault(list, signature.id), 'امضای پیش‌فرض تغییر کرد')}>
                        <Star size={16} aria-hidden />
                        پیش‌فرض
                      </DropdownMenu.Item>
                      <DropdownMenu.Item className="menu-item" onSelect={() => setDialog({ editing: signature })}>
                        <PenLine size={16} aria-hidden />
                        ویرایش
                      </DropdownMenu.Item>
                      <DropdownMenu.Item className="menu-item" onSelect={() => setDeleting(signature)}>
                        <Trash2 size={16} aria-hidden />
                        حذف
                      </DropdownMenu.Item>
                    </DropdownMenu.Content>
                  </DropdownMenu.Portal>
                </DropdownMenu.Root>
              }
            />
          ))}
        </ul>
      )}
      <SignatureDialog
        open={dialog !== null}
        onOpenChange={(open) => !open && setDialog(null)}
        editing={dialog?.editing ?? null}
        onSave={(fields) => {
          if (dialog?.editing) change(updateSignature(list, dialog.editing.id, fields), 'امضا با موفقیت به‌روزرسانی شد');
          else change(addSignature(list, fields, newClientId(), new Date()), 'امضا با موفقیت ایجاد شد');
          setDialog(null);
        }}
      />
      <ConfirmDeleteDialog
        open={deleting !== null}
        title="حذف امضا"
        text="آیا مطمئن هستید که می‌خواهید این امضا را حذف کنید؟ این عمل قابل بازگشت نیست."
        onCancel={() => setDeleting(null)}
        onConfirm={() => {
          if (deleting) change(removeSignature(list, deleting.id), 'امضا با موفقیت حذف شد');
          setDeleting(null);
        }}
      />
    </div>
  );
}

export const Component = SignaturesPage;
