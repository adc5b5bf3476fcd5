import { useState, type FormEvent } from 'react';
import { useNavigate } from 'react-router-dom';
import { toast } from 'sonner';
import { apiErrorMessage } from '../api/api-error';
import { changePassword } from '../session/auth-api';
import { useAuth } from '../session/auth-provider';
import { validatePasswordChange, type PasswordChange } from './sign-in-validation';
import { TextField } from './text-field';

export function ChangePasswordRequiredPage() {
  const { refreshProfile, logout } = useAuth();
  const navigate = useNavigate();
  const [values, setValues] = useState<PasswordChange>({ currentPassword: '', newPassword: '', confirmPassword: '' });
  const [errors, setErrors] = useState<Partial<Record<keyof PasswordChange, string>>>({});
  const [saving, setSaving] = useState(false);
  const [leaving, setLeaving] = useState(false);
  const field = (name: keyof PasswordChange) => ({
    value: values[name],
    error: errors[name],
    type: 'password',
    leftToRight: true,
    onChange: (event: { target: { value: string } }) => setValues((current) => ({ ...current, [name]: event.target.value })),
  });

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const problems = validatePasswordChange(values);
    setErrors(problems);
    if (Object.keys(problems).length > 0) return;
    setSaving(true);
    try {
      await changePassword({ currentPassword: values.currentPassword, newPassword: values.newPassword });
      await refreshProfile();
      toast.success('رمز عبور با موفقیت تغییر کرد');
      navigate('/panel', { replace: true });
    } catch (error) {
      toast.error(apiErrorMessage(error));
    } finally {
      setSaving(false);
    }
  };

  return (
    <main className="auth-page">
      <section className="auth-card">
        <h1>تغییر رمز عبور لازم است</h1>
        <p className="subtitle">برای ادامه باید رمز عبور را عوض کنید.</p>
        <form onSubmit={(event) => void submit(event)} noValidate style={{ display: 'flex', flexDirection: 'column', gap: '1rem' }}>
          <TextField label="رمز عبور فعلی" autoComplete="current-password" {...field('currentPassword')} />
          <TextField label="رمز عبور جدید" autoComplete="new-password" {...field('newPassword')} />
          <TextField label="تکرار رمز عبور جدید" autoComplete="new-password" {...field('confirmPassword')} />
          <button type="submit" className="btn btn-primary btn-block" disabled={saving}>
            {saving ? 'در حال تغییر...' : 'تغییر رمز عبور'}
          </button>
        </form>
        <button
          type="button"
          className="btn"
          disabled={leaving}
          onClick={() => {
            setLeaving(true);
            void logout()
              .then(() => navigate('/auth/login/psw', { replace: true }))
              .finally(() => setLeaving(false));
          }}
        >
          {leaving ? 'در حال خروج...' : 'خروج از حساب'}
        </button>
      </section>
    </main>
  );
}

export const Component = ChangePasswordRequiredPage;
