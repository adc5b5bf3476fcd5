import * as Dialog from '@radix-ui/react-dialog';
import { useMutation } from '@tanstack/react-query';
import { useState, type FormEvent } from 'react';
import { toast } from 'sonner';
import { apiErrorMessage } from '../../core/api/api-error';
import { callEndpoint } from '../../core/api/endpoint';
import { Switch } from '../../core/lists';
import { passwordProblems, type PasswordForm, type PasswordProblems } from './profile-rules';

const EMPTY: PasswordForm = { currentPassword: '', newPassword: '', confirmPassword: '' };

const FIELDS: { name: keyof PasswordForm; label: string; hint?: string; autoComplete: string }[] = [
  { name: 'currentPassword', label: 'رمز عبور فعلی', autoComplete: 'current-password' },
  { name: 'newPassword', label: 'رمز عبور جدید', hint: 'رمز عبور باید حداقل ۸ کاراکتر و شامل حروف و اعداد باشد', autoComplete: 'new-password' },
  { name: 'confirmPassword', label: 'تکرار رمز عبور جدید', hint: 'رمز عبور جدید را دوباره وارد کنید', autoComplete: 'new-password' },
];

function PasswordDialog({ onClose }: { onClose: () => void }) {
  const [form, setForm] = useState<PasswordForm>(EMPTY);
  const [problems, setProblems] = useState<PasswordProblems>({});
  const change = useMutation({
    mutationFn: () =>
      callEndpoint<unknown>('main', { method: 'POST', url: '/v1/auth/change-password', data: { currentPassword: form.currentPassword, newPassword: form.newPassword } }),
    onSuccess: () => {
      toast.success('رمز عبور با موفقیت تغییر کرد');
      setForm(EMPTY);
      onClose();
    },
    onError: (error) => {
      console.error('Change password error:', error);
      toast.error(apiErrorMessage(error));
    },
  });
  const submit = (event: FormEvent) => {
    event.preventDefault();
    const found = passwordProblems(form);
    setProblems(found);
    if (Object.keys(found).length === 0) change.mutate();
  };
  return (
    <Dialog.Root open onOpenChange={(open) => !open && !change.isPending && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-content" dir="rtl">
          <Dialog.Title>تغییر رمز عبور</Dialog.Title>
          <Dialog.Description className="muted">برای تغییر رمز عبور خود، رمز عبور فعلی و رمز عبور جدید را وارد کنید</Dialog.Description>
          <form className="account-form" onSubmit={submit} noValidate>
            {FIELDS.map((field) => (
              <label key={field.name} className="field">
                {field.label}
                <input
                  type="password"
                  dir="ltr"
                  autoComplete={field.autoComplete}
                  value={form[field.name]}
                  aria-invalid={problems[field.name] !== undefined}
                  onChange={(event) => setForm((current) => ({ ...current, [field.name]: event.target.value }))}
                />
                {problems[field.name] ? <span className="field-error">{problems[field.name]}</span> : field.hint && <span className="field-hint">{field.hint}</span>}
              </label>
            ))}
            <div className="dialog-actions">
              <button type="submit" className="btn btn-primary" disabled={change.isPending}>
                {change.isPending ? 'در حال تغییر...' : 'تغییر رمز عبور'}
              </button>
              <button type="button" className="btn" disabled={change.isPending} onClick={onClose}>
                انصراف
              </button>
            </div>
          </form>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

/**
 * Two-step sign-in has no server side yet, so the card says so and offers nothing to switch on:
 * claiming protection that does not exist would be worse than not offering it.
 */
function TwoStepCard() {
  return (
    <section className="account-section" aria-labelledby="two-step-heading">
      <h2 id="two-step-heading">احراز هویت دو مرحله‌ای (2FA)</h2>
      <p className="muted">
        با فعال‌سازی احراز هویت دو مرحله‌ای، امنیت حساب کاربری خود را افزایش دهید. می‌توانید از طریق موبایل (اپلیکیشن احراز هویت) یا ایمیل کد تأیید دریافت کنید.
      </p>
      <p className="badge badge-warn" role="note">
        این قابلیت هنوز در دسترس نیست.
      </p>
      <div className="check-row">
        <Switch checked={false} disabled label="احراز هویت از طریق موبایل" onCheckedChange={() => {}} />
        <div>
          <div>احراز هویت از طریق موبایل</div>
          <div className="field-hint">کد تأیید از طریق اپلیکیشن احراز هویت (Google Authenticator، Microsoft Authenticator و غیره) دریافت می‌شود</div>
        </div>
      </div>
      <div className="check-row">
        <Switch checked={false} disabled label="احراز هویت از طریق ایمیل" onCheckedChange={() => {}} />
        <div>
          <div>احراز هویت از طریق ایمیل</div>
          <div className="field-hint">کد تأیید به آدرس ایمیل شما ارسال می‌شود</div>
        </div>
      </div>
    </section>
  );
}

export function SecurityTab() {
  const [changing, setChanging] = useState(false);
  return (
    <>
      <section className="account-section" aria-labelledby="password-heading">
        <h2 id="password-heading">تغییر رمز عبور</h2>
        <p className="muted">برای امنیت بیشتر حساب کاربری خود، رمز عبور را به‌طور منظم تغییر دهید</p>
        <div>
          <button type="button" className="btn" onClick={() => setChanging(true)}>
            تغییر رمز عبور
          </button>
        </div>
      </section>
      {changing && <PasswordDialog onClose={() => setChanging(false)} />}
      <TwoStepCard />
    </>
  );
}
