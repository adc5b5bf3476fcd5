import * as Dialog from '@radix-ui/react-dialog';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { Copy, Eye, EyeOff, KeyRound, Plus, ShieldAlert } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { toast } from 'sonner';
import { apiErrorCode } from '../../core/api/api-error';
import { operationErrorText } from '../../core/api/operation-error';
import { ListFrame, LoadFailure, matchesSearch, pageOf, RowActionsMenu } from '../../core/lists';
import { useAuth } from '../../core/session/auth-provider';
import { apiKeysKey, apiKeysQuery, createApiKey, revokeApiKey, type ApiKey, type NewApiKey } from './api';
import { keyDate, keySearchFields, offeredPermissions, permissionLabel, statusText } from './key-texts';
import '../account-pages.css';

const COLUMNS = ['نام کلید', 'کلید API', 'دسترسی‌ها', 'وضعیت', 'تاریخ ایجاد', 'آخرین استفاده', 'انقضا', 'عملیات'];

/** Copies, then toasts only once the clipboard took it. */
function copyText(text: string, done: string): void {
  navigator.clipboard.writeText(text).then(
    () => toast.success(done),
    (error: unknown) => console.error('Copy error:', error),
  );
}

function CreateKeyDialog({ open, onOpenChange, onCreated }: { open: boolean; onOpenChange: (open: boolean) => void; onCreated: (plainKey: string) => void }) {
  const client = useQueryClient();
  const { profile } = useAuth();
  const offered = offeredPermissions(profile?.role);
  const [name, setName] = useState('');
  const [description, setDescription] = useState('');
  const [permissions, setPermissions] = useState<string[]>(['read']);
  const [problem, setProblem] = useState<string | null>(null);
  const reset = () => {
    setName('');
    setDescription('');
    setPermissions(['read']);
    setProblem(null);
  };
  const create = useMutation({
    // The whole key goes straight to the result dialog; the mutation keeps only the record.
    mutationFn: async (body: NewApiKey) => {
      const { plainKey, ...record } = await createApiKey(body);
      reset();
      onOpenChange(false);
      toast.success('کلید API با موفقیت ایجاد شد');
      onCreated(plainKey);
      return record;
    },
    meta: { errorToast: true },
    onError: (error) => {
      const text = operationErrorText(error, {
        fallback: 'خطا در ایجاد کلید API',
        byCode: { FORBIDDEN: 'دسترسی «مدیریت» و «انتشار تغییرات» فقط برای ادمین‌ها قابل انتخاب است' },
      });
      if (text) toast.error(text);
    },
    onSettled: () => client.invalidateQueries({ queryKey: apiKeysKey }),
  });
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!name.trim()) return setProblem('لطفاً نام کلید را وارد کنید');
    if (permissions.length === 0) return setProblem('حداقل یک دسترسی باید انتخاب شود');
    setProblem(null);
    create.mutate({ name: name.trim(), description: description.trim() || null, permissions });
  };
  return (
    <Dialog.Root open={open} onOpenChange={(next) => !create.isPending && onOpenChange(next)}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-content" dir="rtl">
          <Dialog.Title>ایجاد کلید API جدید</Dialog.Title>
          <Dialog.Description className="muted">پس از ایجاد، مقدار کامل کلید فقط یک‌بار نمایش داده می‌شود.</Dialog.Description>
          <form onSubmit={submit} className="account-form" noValidate>
            <label className="field">
              نام کلید *
              <input value={name} placeholder="مثال: کلید اصلی" onChange={(event) => setName(event.target.value)} />
            </label>
            <label className="field">
              توضیحات (اختیاری)
              <textarea value={description} placeholder="توضیحات مربوط به این کلید" onChange={(event) => setDescription(event.target.value)} />
            </label>
            <fieldset className="field">
              <legend>دسترسی‌ها</legend>
              {offered.map((permission) => (
                <label key={permission.id} className="check-row">
                  <input
                    type="checkbox"
                    checked={permissions.includes(permission.id)}
                    onChange={(event) =>
                      setPermissions((current) =>
                        event.target.checked ? [...current, permission.id] : current.filter((id) => id !== permission.id),
                      )
                    }
                  />
                  {permission.label}
                </label>
              ))}
            </fieldset>
            {problem && (
              <p className="field-error" role="alert">
                {problem}
              </p>
            )}
            <div className="dialog-actions">
              <button type="submit" className="btn btn-primary" disabled={create.isPending}>
                ایجاد کلید
              </button>
              <Dialog.Close asChild>
                <button type="button" className="btn" disabled={create.isPending}>
                  انصراف
                </button>
              </Dialog.Close>
            </div>
          </form>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

/** Shows the whole key; it lives only in this page's state and is dropped when the dialog closes. */
function PlainKeyDialog({ plainKey, onClose }: { plainKey: string; onClose: () => void }) {
  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-content" dir="rtl">
          <Dialog.Title>کلید API جدید</Dialog.Title>
          <Dialog.Description className="muted">این مقدار فقط همین یک بار نمایش داده می‌شود. لطفاً آن را در محل امن ذخیره کنید.</Dialog.Description>
          <p className="key-plain" aria-label="کلید API">
            {plainKey}
          </p>
          <div className="dialog-actions">
            <button type="button" className="btn btn-primary" onClick={() => copyText(plainKey, 'کلید API کپی شد')}>
              <Copy aria-hidden="true" size={16} />
              کپی کلید
            </button>
            <button type="button" className="btn" onClick={onClose}>
              بستن
            </button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

function KeyRow({ apiKey, revealed, onReveal, onRevoke }: { apiKey: ApiKey; revealed: boolean; onReveal: () => void; onRevoke: () => void }) {
  const status = statusText(apiKey.status);
  return (
    <tr>
      <td>
        <div>{apiKey.name}</div>
        <div className="muted">{apiKey.description || '-'}</div>
      </td>
      <td>
        <div className="row-actions">
          <code dir="ltr">{revealed ? `${apiKey.keyPrefix} (کلید کامل قابل بازیابی نیست)` : apiKey.maskedKey}</code>
          <button type="button" className="btn icon-btn" aria-label={revealed ? 'پنهان کردن کلید' : 'نمایش کلید'} aria-pressed={revealed} onClick={onReveal}>
            {revealed ? <EyeOff aria-hidden="true" size={16} /> : <Eye aria-hidden="true" size={16} />}
          </button>
          <button type="button" className="btn icon-btn" aria-label="کپی پیشوند کلید" onClick={() => copyText(apiKey.keyPrefix, 'پیشوند کلید کپی شد')}>
            <Copy aria-hidden="true" size={16} />
          </button>
        </div>
      </td>
      <td>
        <div className="permission-badges">
          {apiKey.permissions.map((permission) => (
            <span key={permission} className="badge">
              {permissionLabel(permission)}
            </span>
          ))}
        </div>
      </td>
      <td>
        <span className={status.tone === 'ok' ? 'badge badge-ok' : status.tone === 'danger' ? 'badge badge-danger' : 'badge'}>{status.text}</span>
      </td>
      <td>{keyDate(apiKey.createdAt)}</td>
      <td>{keyDate(apiKey.lastUsedAt)}</td>
      <td>{keyDate(apiKey.expiresAt)}</td>
      <td>
        <RowActionsMenu actions={[{ label: 'لغو کلید', onSelect: onRevoke, disabled: apiKey.status !== 'active', danger: true }]} />
      </td>
    </tr>
  );
}

export function ApiKeysPage() {
  const client = useQueryClient();
  const keys = useQuery(apiKeysQuery());
  const [search, setSearch] = useState('');
  const [page, setPage] = useState(1);
  const [revealed, setRevealed] = useState<ReadonlySet<string>>(new Set());
  const [creating, setCreating] = useState(false);
  const [plainKey, setPlainKey] = useState<string | null>(null);
  const [revoking, setRevoking] = useState<ApiKey | null>(null);

  const revoke = useMutation({
    mutationFn: (id: string) => revokeApiKey(id),
    meta: { errorToast: true },
    onSuccess: () => toast.success('کلید API با موفقیت لغو شد'),
    onError: (error) => {
      // A key revoked meanwhile (elsewhere, or by a double click) is news, not a failure.
      if (apiErrorCode(error) === 'NOT_FOUND') return void toast.info('این کلید پیش‌تر لغو شده بود');
      const text = operationErrorText(error, { fallback: 'خطا در لغو کلید API' });
      if (text) toast.error(text);
    },
    onSettled: () => {
      setRevoking(null);
      void client.invalidateQueries({ queryKey: apiKeysKey });
    },
  });

  const matching = (keys.data?.items ?? []).filter((key) => matchesSearch(search, keySearchFields(key)));
  const shown = pageOf(matching, page);

  return (
    <div className="account-page">
      <div className="account-alert notice" role="note">
        <strong>
          <ShieldAlert aria-hidden="true" size={16} /> نکته امنیتی
        </strong>
        <p>مقدار کامل کلید فقط در لحظه ایجاد نمایش داده می‌شود و بعد از آن قابل بازیابی نیست.</p>
      </div>
      <ListFrame
        label="کلیدهای API"
        columns={COLUMNS}
        search={{
          value: search,
          placeholder: 'جستجو در کلیدها...',
          onChange: (value) => {
            setSearch(value);
            setPage(1);
          },
        }}
        actions={
          <button type="button" className="btn btn-primary" onClick={() => setCreating(true)}>
            <Plus aria-hidden="true" size={16} />
            ایجاد کلید جدید
          </button>
        }
        loading={keys.isPending}
        skeletonRows={4}
        empty={
          keys.isError ? (
            <LoadFailure error={keys.error} onRetry={() => void keys.refetch()} />
          ) : (
            <p>
              <KeyRound aria-hidden="true" size={18} /> {search.trim() ? 'نتیجه‌ای یافت نشد' : 'کلیدی وجود ندارد'}
            </p>
          )
        }
        pager={{ total: matching.length, itemLabel: 'کلید', page: shown.page, pages: shown.pages, onPage: setPage }}
      >
        {shown.rows.map((key) => (
          <KeyRow
            key={key.id}
            apiKey={key}
            revealed={revealed.has(key.id)}
            onReveal={() =>
              setRevealed((current) => {
                const next = new Set(current);
                if (!next.delete(key.id)) next.add(key.id);
                return next;
              })
            }
            onRevoke={() => setRevoking(key)}
          />
        ))}
      </ListFrame>

      <CreateKeyDialog open={creating} onOpenChange={setCreating} onCreated={setPlainKey} />
      {plainKey !== null && <PlainKeyDialog plainKey={plainKey} onClose={() => setPlainKey(null)} />}
      {revoking && (
        <Dialog.Root open onOpenChange={(open) => !open && !revoke.isPending && setRevoking(null)}>
          <Dialog.Portal>
            <Dialog.Overlay className="dialog-overlay" />
            <Dialog.Content className="dialog-content" role="alertdialog" dir="rtl">
              <Dialog.Title>لغو کلید API</Dialog.Title>
              <Dialog.Description>
                آیا مطمئن هستید که می‌خواهید این کلید API را لغو کنید؟ پس از لغو، این کلید دیگر قابل استفاده نخواهد بود.
              </Dialog.Description>
              <p>
                <strong>{revoking.name}</strong>
              </p>
              <div className="dialog-actions">
                <button type="button" className="btn btn-danger" disabled={revoke.isPending} onClick={() => revoke.mutate(revoking.id)}>
                  لغو کلید
                </button>
                <Dialog.Close asChild>
                  <button type="button" className="btn" disabled={revoke.isPending}>
                    انصراف
                  </button>
                </Dialog.Close>
              </div>
            </Dialog.Content>
          </Dialog.Portal>
        </Dialog.Root>
      )}
    </div>
  );
}

export const Component = ApiKeysPage;
