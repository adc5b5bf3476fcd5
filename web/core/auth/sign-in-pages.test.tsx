import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactNode } from 'react';
import { createMemoryRouter, RouterProvider } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApiClient, resetApiClientForTests } from '../api/api-config';
import { AuthProvider } from '../session/auth-provider';
import { isSessionExpiring } from '../session/session-record';
import { readSession, saveTokens } from '../session/session-store';
import { LoginPasswordPage } from './login-password-page';
import { OtpPage } from './otp-page';
import { validatePasswordChange } from './sign-in-validation';

const requests: { url: string; body: unknown }[] = [];

beforeEach(() => {
  requests.length = 0;
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      requests.push({ url, body: init.body ? JSON.parse(init.body as string) : null });
      return new Response(JSON.stringify({ type: 'about:blank', title: 'no', status: 401, code: 'UNAUTHENTICATED' }), {
        status: 401,
        headers: { 'Content-Type': 'application/json' },
      });
    }),
  );
  configureApiClient({
    baseURL: 'https://alborz.example.com',
    chatBaseURL: 'https://alborz.example.com',
    notificationBaseURL: 'https://alborz.example.com',
    readSession: () => readSession(),
    saveTokens: (update) => saveTokens(update),
    isSessionExpiring: (session) => isSessionExpiring(session),
    onSessionExpired: () => {},
    onPasswordChangeRequired: () => {},
  });
});

afterEach(() => {
  vi.unstubAllGlobals();
  resetApiClientForTests();
});

function renderPage(path: string, page: ReactNode) {
  const router = createMemoryRouter(
    [
      { path, element: page },
      { path: '*', element: <p>elsewhere</p> },
    ],
    { initialEntries: [path] },
  );
  return render(
    <AuthProvider>
      <RouterProvider router={router} />
    </AuthProvider>,
  );
}

describe('password sign-in', () => {
  it.each<[string, string, string, string[]]>([
    ['nothing entered', '', '', ['نام کاربری الزامی است', 'رمز عبور الزامی است']],
    ['a user name that is neither e-mail nor mobile', 'sara', 'secret1', ['لطفاً یک ایمیل معتبر یا شماره موبایل معتبر وارد کنید (مثال: 09123456789)']],
    ['a mobile number and a short password', '09123456789', '12345', ['رمز عبور باید حداقل ۶ کاراکتر باشد']],
  ])('rejects %s without asking the server', async (_name, username, password, messages) => {
    renderPage('/auth/login/psw', <LoginPasswordPage />);
    if (username) await userEvent.type(screen.getByLabelText('نام کاربری'), username);
    if (password) await userEvent.type(screen.getByLabelText('رمز عبور'), password);
    await userEvent.click(screen.getByRole('button', { name: 'ورود' }));
    expect(screen.getAllByRole('alert').map((alert) => alert.textContent)).toEqual(messages);
    expect(requests).toEqual([]);
  });

  it('shows wrong credentials once, without a token refresh', async () => {
    renderPage('/auth/login/psw', <LoginPasswordPage />);
    await userEvent.type(screen.getByLabelText('نام کاربری'), 'sara@alborz.example.com');
    await userEvent.type(screen.getByLabelText('رمز عبور'), 'wrong-password');
    await userEvent.click(screen.getByRole('button', { name: 'ورود' }));
    expect(await screen.findByText('ایمیل/شماره موبایل یا رمز عبور اشتباه است.')).toBeTruthy();
    expect(requests).toEqual([
      { url: 'https://alborz.example.com/v1/auth/login', body: { email: 'sara@alborz.example.com', password: 'wrong-password' } },
    ]);
  });
});

describe('one-time code', () => {
  it('reopens the code step with the time the stored code has left', () => {
    localStorage.setItem('otp_state', JSON.stringify({ phone: '09123456789', expiresAt: new Date(Date.now() + 30_500).toISOString() }));
    renderPage('/auth/login/otp', <OtpPage />);
    expect(screen.getByText('کد ارسال شده به شماره 09123456789 را وارد کنید')).toBeTruthy();
    expect(screen.getByText('30 ثانیه تا ارسال مجدد')).toBeTruthy();
  });

  it('forgets an expired code and starts at the phone step', () => {
    localStorage.setItem('otp_state', JSON.stringify({ phone: '09123456789', expiresAt: new Date(Date.now() - 1000).toISOString() }));
    renderPage('/auth/login/otp', <OtpPage />);
    expect(screen.getByLabelText('شماره موبایل')).toBeTruthy();
    expect(localStorage.getItem('otp_state')).toBeNull();
  });
});

describe('forced password change', () => {
  it.each<[string, { currentPassword: string; newPassword: string; confirmPassword: string }, object]>([
    ['all empty', { currentPassword: '', newPassword: '', confirmPassword: '' }, {
      currentPassword: 'رمز عبور فعلی الزامی است',
      newPassword: 'رمز عبور باید حداقل ۸ کاراکتر باشد',
      confirmPassword: 'تکرار رمز عبور الزامی است',
    }],
    ['a new password of 201 characters', { currentPassword: 'x', newPassword: 'a'.repeat(201), confirmPassword: 'a'.repeat(201) }, {
      newPassword: 'رمز عبور نباید بیشتر از ۲۰۰ کاراکتر باشد',
    }],
    ['a confirmation that differs', { currentPassword: 'x', newPassword: 'a'.repeat(8), confirmPassword: 'b'.repeat(8) }, {
      confirmPassword: 'رمز عبور جدید با تکرار آن مطابقت ندارد',
    }],
    ['a valid change of 200 characters', { currentPassword: 'x', newPassword: 'a'.repeat(200), confirmPassword: 'a'.repeat(200) }, {}],
  ])('%s', (_name, values, errors) => {
    expect(validatePasswordChange(values)).toEqual(errors);
  });
});
