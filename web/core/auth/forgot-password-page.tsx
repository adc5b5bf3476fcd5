import { useState, type FormEvent } from 'react';
import { Link } from 'react-router-dom';
import { TextField } from './text-field';

/** The recovery form: there is no recovery endpoint, so nothing is sent. */
export function ForgotPasswordPage() {
  const [email, setEmail] = useState('');
  return (
    <main className="auth-page">
      <section className="auth-card">
        <h1>بازیابی رمز عبور</h1>
        <p className="subtitle">ایمیل خود را وارد کنید تا لینک بازیابی رمز عبور برای شما ارسال شود</p>
        <form onSubmit={(event: FormEvent) => event.preventDefault()} style={{ display: 'flex', flexDirection: 'column', gap: '1rem' }}>
          <TextField label="ایمیل" type="email" required leftToRight value={email} onChange={(event) => setEmail(event.target.value)} />
          <button type="submit" className="btn btn-primary btn-block">
            ارسال لینک بازیابی
          </button>
        </form>
        <Link to="/auth/login/psw">ورود با نام کاربری و رمز عبور</Link>
      </section>
    </main>
  );
}

export const Component = ForgotPasswordPage;
