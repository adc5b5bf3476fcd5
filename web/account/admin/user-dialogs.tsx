import { useMutation, useQueryClient } from '@tanstack/react-query';
import { useEffect, useState } from 'react';
import { toast } from 'sonner';
import { operationErrorText } from '../../core/api/operation-error';
import { LAST_ADMIN_TEXT, USER_CHANGE_REFUSALS } from './user-refusals';
import { getTenantHost, getTenantOrigin } from '../../core/config/runtime-config';
import { AdminDialog, DialogActionRow, SeededAvatar, useDeletion } from './admin-ui';
import { addUser, deleteUser, editUser, refreshUserLists, setUserPassword, type AdministeredUser, type UserFields, type UserRole } from './api';
import { generateTemporaryPassword, signInText } from './credentials';
import { displayName, validateTemporaryPassword, validateUserForm, type FieldErrors } from './forms';

const ROLES: readonly { id: UserRole; label: string; hint: string }[] = [
  { id: 'user', label: 'کاربر عادی', hint: 'دسترسی محدود به سیستم' },
  { id: 'admin', label: 'ادمین', hint: 'دسترسی کامل به تمام بخش‌های سیستم' },
];

/**
 * Makes a password for `email` and puts the six-line sign-in text on the clipboard. The password
 * is returned even when the clipboard refused it, so the field can keep it.
 */
async function generateAndCopy(email: string): Promise<string> {
  const password = generateTemporaryPassword();
  try {
    await navigator.clipboard.writeText(signInText({ origin: getTenantOrigin(), host: getTenantHost(), email, password }));
    toast.success('رمز تولید و اطلاعات ورود کپی شد');
  } catch {
    toast.warning('رمز تولید شد اما کپی در کلیپ‌بورد ناموفق بود');
  }
  return password;
}

function FieldError({ id, text }: { id: string; text: string | undefined }) {
  return text ? (
    <span id={id} className="admin-field-error" role="alert">
      {text}
    </span>
  ) : null;
}

const EMPTY: UserFields & { password: string } = { fullName: '', email: '', password: '', phone: '', unit: '', role: 'user' };

/** "افزودن کاربر جدید" and "ویرایش کاربر": one form, emptied or refilled at each opening. */
export function UserDialog({
  open,
  onOpenChange,
  user,
  isSelf,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** The person edited; none when adding. */
  user: AdministeredUser | null;
  /** The administrator's own row: the role stays as it is, so nobody demotes themself. */
  isSelf: boolean;
}) {
  const client = useQueryClient();
  const mode = user ? 'edit' : 'add';
  const [fields, setFields] = useState(EMPTY);
  const [errors, setErrors] = useState<FieldErrors<'fullName' | 'email' | 'password' | 'role'>>({});
  const [touched, setTouched] = useState(false);
  useEffect(() => {
    if (!open) return;
    setFields(user ? { fullName: user.fullName ?? '', email: user.email, password: '', phone: user.phone ?? '', unit: user.unit ?? '', role: user.role } : EMPTY);
    setErrors({});
    setTouched(false);
  }, [open, user]);

  const change = (patch: Partial<typeof fields>) => {
    const next = { ...fields, ...patch };
    setFields(next);
    if (touched) setErrors(validateUserForm(next, mode));
  };

  const save = useMutation({
    mutationFn: () => (user ? editUser(user.id, fields) : addUser(fields)),
    meta: { errorToast: true },
    onSuccess: async () => {
      toast.success(user ? 'کاربر با موفقیت به‌روزرسانی شد' : 'کاربر با موفقیت اضافه شد');
      onOpenChange(false);
      setFields(EMPTY);
      await refreshUserLists(client);
    },
    onError: (error) => {
      const text = user
        ? operationErrorText(error, { fallback: 'خطا در به‌روزرسانی کاربر', byCode: USER_CHANGE_REFUSALS })
        : operationErrorText(error, { fallback: 'خطا در افزودن کاربر', byCode: { CONFLICT: 'کاربری با این ایمیل قبلاً ثبت شده است' } });
      if (text) toast.error(text);
    },
  });

  const submit = () => {
    setTouched(true);
    const found = validateUserForm(fields, mode);
    setErrors(found);
    if (Object.keys(found).length === 0) save.mutate();
  };

  const generate = async () => {
    const email = fields.email.trim();
    if (!email) {
      toast.error('ابتدا ایمیل کاربر را وارد کنید');
      return;
    }
    const password = await generateAndCopy(email);
    setTouched(true);
    const next = { ...fields, password };
    setFields(next);
    setErrors(validateUserForm(next, mode));
  };

  const described = (key: keyof typeof errors, hint?: string) =>
    [errors[key] ? `user-${key}-error` : null, hint].filter(Boolean).join(' ') || undefined;

  return (
    <AdminDialog
      open={open}
      onOpenChange={(next) => !save.isPending && onOpenChange(next)}
      title={user ? 'ویرایش کاربر' : 'افزودن کاربر جدید'}
      description={user ? 'اطلاعات کاربر را ویرایش کنید' : 'کاربر جدیدی به سیستم اضافه کنید. در ورود اول باید رمز را عوض کند.'}
    >
      <form
        className="admin-form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
      >
        <label className="field">
          نام و نام خانوادگی
          <input value={fields.fullName} aria-invalid={!!errors.fullName} aria-describedby={described('fullName')} onChange={(event) => change({ fullName: event.target.value })} />
          <FieldError id="user-fullName-error" text={errors.fullName} />
        </label>
        <label className="field">
          ایمیل
          <input
            type="email"
            dir="ltr"
            value={fields.email}
            placeholder="user@example.com"
            aria-invalid={!!errors.email}
            aria-describedby={described('email')}
            onChange={(event) => change({ email: event.target.value })}
          />
          <FieldError id="user-email-error" text={errors.email} />
        </label>
        {mode === 'add' && (
          <div className="field">
            <label htmlFor="user-password">رمز عبور</label>
            <div className="admin-inline">
              <input
                id="user-password"
                type="text"
                dir="ltr"
                autoComplete="new-password"
                value={fields.password}
                placeholder="حداقل ۸ کاراکتر"
                aria-invalid={!!errors.password}
                aria-describedby={described('password', 'user-password-hint')}
                onChange={(event) => change({ password: event.target.value })}
              />
              <button type="button" className="btn" onClick={() => void generate()}>
                تولید رمز
              </button>
            </div>
            <span id="user-password-hint" className="admin-hint">
              با تولید رمز، رمز ساخته می‌شود و لینک، آدرس میزبان، نام کاربری و رمز در کلیپ‌بورد کپی می‌شود
            </span>
            <FieldError id="user-password-error" text={errors.password} />
          </div>
        )}
        <label className="field">
          شماره تماس (اختیاری)
          <input dir="ltr" inputMode="tel" value={fields.phone} onChange={(event) => change({ phone: event.target.value })} />
        </label>
        <label className="field">
          واحد/دپارتمان (اختیاری)
          <input value={fields.unit} placeholder="مثال: واحد فناوری اطلاعات" onChange={(event) => change({ unit: event.target.value })} />
        </label>
        <fieldset className="field admin-roles" disabled={isSelf} aria-describedby="user-role-hint">
          <legend>نقش کاربر</legend>
          {ROLES.map((role) => (
            <label key={role.id} className="admin-role-option">
              <input type="radio" name="user-role" value={role.id} checked={fields.role === role.id} onChange={() => change({ role: role.id })} />
              <span>
                <strong>{role.label}</strong>
                <br />
                <span className="admin-hint">{role.hint}</span>
              </span>
            </label>
          ))}
          <span id="user-role-hint" className="admin-hint">
            {isSelf ? 'نقش خودتان را نمی‌توانید تغییر دهید' : 'نقش کاربر سطح دسترسی او را در سیستم تعیین می‌کند'}
          </span>
          <FieldError id="user-role-error" text={errors.role} />
        </fieldset>
        <DialogActionRow label={user ? 'ذخیره تغییرات' : 'افزودن کاربر'} busyLabel={user ? 'در حال ذخیره...' : 'در حال افزودن...'} busy={save.isPending} />
      </form>
    </AdminDialog>
  );
}

/** "تغییر رمز عبور": a temporary password that ends the person's sessions. */
export function PasswordDialog({ user, onOpenChange }: { user: AdministeredUser | null; onOpenChange: (open: boolean) => void }) {
  const [password, setPassword] = useState('');
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    setPassword('');
    setError(null);
  }, [user]);
  const save = useMutation({
    mutationFn: () => setUserPassword(user!.id, password),
    meta: { errorToast: true },
    onSuccess: () => {
      toast.success('رمز عبور با موفقیت تغییر کرد');
      setPassword('');
      onOpenChange(false);
    },
    onError: (failure) => {
      const text = operationErrorText(failure, { fallback: 'خطا در تغییر رمز عبور', byCode: { FORBIDDEN: 'نمی‌توانید رمز عبور خود را از اینجا عوض کنید' } });
      if (text) toast.error(text);
    },
  });
  const generate = async () => {
    const email = user?.email.trim() ?? '';
    if (!email) {
      toast.error('این کاربر ایمیل ندارد');
      return;
    }
    const generated = await generateAndCopy(email);
    setPassword(generated);
    setError(validateTemporaryPassword(generated));
  };
  return (
    <AdminDialog
      open={user !== null}
      onOpenChange={(next) => !save.isPending && onOpenChange(next)}
      title="تغییر رمز عبور"
      description={`رمز جدیدی برای ${displayName(user?.fullName)} تنظیم کنید.`}
    >
      <form
        className="admin-form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          const found = validateTemporaryPassword(password);
          setError(found);
          if (!found) save.mutate();
        }}
      >
        <p className="admin-hint">تمام نشست‌های این فرد پایان می‌یابد و در ورود بعد باید رمز جدیدی انتخاب کند.</p>
        <div className="field">
          <label htmlFor="temporary-password">رمز عبور موقت</label>
          <div className="admin-inline">
            <input
              id="temporary-password"
              type="text"
              dir="ltr"
              autoComplete="new-password"
              value={password}
              placeholder="حداقل ۸ کاراکتر"
              aria-invalid={!!error}
              aria-describedby={error ? 'temporary-password-error' : undefined}
              onChange={(event) => {
                setPassword(event.target.value);
                if (error) setError(validateTemporaryPassword(event.target.value));
              }}
            />
            <button type="button" className="btn" onClick={() => void generate()}>
              تولید رمز
            </button>
          </div>
          <FieldError id="temporary-password-error" text={error ?? undefined} />
        </div>
        <DialogActionRow label="تغییر رمز" busyLabel="در حال ذخیره..." busy={save.isPending} />
      </form>
    </AdminDialog>
  );
}

/** "حذف کاربر" with the person's card; one already gone counts as done. */
export function DeleteUserDialog({ user, onOpenChange }: { user: AdministeredUser | null; onOpenChange: (open: boolean) => void }) {
  const client = useQueryClient();
  const remove = useDeletion({
    remove: () => deleteUser(user!.id),
    refresh: () => refreshUserLists(client),
    close: () => onOpenChange(false),
    texts: { done: 'کاربر با موفقیت حذف شد', gone: 'این کاربر پیش‌تر حذف شده بود', fallback: 'خطا در حذف کاربر', byCode: { UNPROCESSABLE: LAST_ADMIN_TEXT } },
  });
  const name = displayName(user?.fullName);
  return (
    <AdminDialog
      open={user !== null}
      onOpenChange={(next) => !remove.isPending && onOpenChange(next)}
      title="حذف کاربر"
      description="آیا مطمئن هستید که می‌خواهید این کاربر را حذف کنید؟"
      alert
    >
      <p className="admin-warning">{`با حذف کاربر ${name}، تمام دسترسی‌های او به سیستم از بین می‌رود. این عمل قابل بازگشت نیست.`}</p>
      {user && (
        <div className="admin-card">
          <SeededAvatar seed={user.id} pictureUrl={user.avatarUrl} label={name} size={40} />
          <div className="admin-person-text">
            <strong>{name}</strong>
            <span className="admin-muted admin-ltr">{user.email}</span>
            {user.phone && <span className="admin-muted admin-ltr">{user.phone}</span>}
          </div>
        </div>
      )}
      <DialogActionRow danger label="حذف کاربر" busyLabel="در حال حذف..." busy={remove.isPending} onConfirm={() => remove.mutate()} />
    </AdminDialog>
  );
}
