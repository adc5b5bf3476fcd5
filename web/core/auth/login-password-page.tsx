import { Link, useNavigate } from 'react-router-dom';
import { isDesktopEnvironment } from '../host/host-bridge';
import { useGoogleReturn } from './google-return';
import { PasswordSignInForm } from './password-sign-in-form';
import { DeleteActiveServerLink, ServerList } from './server-list';

export function LoginPasswordPage() {
  const navigate = useNavigate();
  useGoogleReturn();
  return (
    <main className="auth-page">
      <section className="auth-card">
        <h1>ورود به حساب کاربری</h1>
        {isDesktopEnvironment() && <ServerList />}
        <PasswordSignInForm onSignedIn={() => navigate('/panel', { replace: true })} />
        <div className="auth-links">
          <Link to="/auth/login/otp">ورود با کد یک‌بار مصرف</Link>
          <Link to="/auth/forgot-password">بازیابی رمز عبور</Link>
        </div>
        <DeleteActiveServerLink />
      </section>
    </main>
  );
}

export const Component = LoginPasswordPage;
