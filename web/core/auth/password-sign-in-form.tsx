import { useState, type FormEvent } from 'react';
import { toast } from 'sonner';
import { useAuth } from '../session/auth-provider';
import { ProviderButtons } from './provider-buttons';
import { validateSignInPassword, validateUsername } from './sign-in-validation';
import { TextField } from './text-field';

interface PasswordSignInFormProps {
  /** Inside the server-setup wizard: no success toast, the wizard decides where to go. */
  embedded?: boolean;
  /** Runs before the sign-in request (the wizard prepares the new server here). */
  beforeSignIn?: () => Promise<void>;
  onSignedIn(): void;
  onFailed?: () => Promise<void> | void;
}

export function PasswordSignInForm({ embedded = false, beforeSignIn, onSignedIn, onFailed }: PasswordSignInFormProps) {
  const { login, loadingLogin } = useAuth();
  const [username, setUsername] = useState('');
  const [password, setPassword] = useState('');
  const [errors, setErrors] = useState<{ username?: string | null; password?: string | null }>({});
  const [formError, setFormError] = useState<string | null>(null);
  const [submitting, setSubmitting] = useState(false);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const checked = { username: validateUsername(username), password: validateSignInPassword(password) };
    setErrors(checked);
    if (checked.username || checked.password) return;
    setFormError(null);
    setSubmitting(true);
    try {
      await beforeSignIn?.();
      await login(username.trim(), password);
      if (!embedded) toast.success('ورود با موفقیت انجام شد');
      onSignedIn();
    } catch (error) {
      const message = error instanceof Error && error.message ? error.message : 'خطا در ورود به سیستم';
      setFormError(message);
      toast.error(message);
      await onFailed?.();
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <form onSubmit={(event) => void submit(event)} noValidate style={{ display: 'flex', flexDirection: 'column', gap: '1rem' }}>
      <TextField
        label="نام کاربری"
        help="نام کاربری شما ایمیل یا شماره تلفن همراه شما می‌باشد"
        leftToRight
        autoComplete="username"
        value={username}
        error={errors.username}
        onChange={(event) => setUsername(event.target.value)}
      />
      <TextField
        label="رمز عبور"
        type="password"
        leftToRight
        autoComplete="current-password"
        value={password}
        error={errors.password}
        onChange={(event) => setPassword(event.target.value)}
      />
      <button type="submit" className="btn btn-primary btn-block" disabled={submitting || loadingLogin}>
        ورود
      </button>
      {formError && (
        <p className="form-error" role="alert">
          {formError}
        </p>
      )}
      <ProviderButtons />
    </form>
  );
}
