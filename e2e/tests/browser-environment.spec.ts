import { expect, test } from '@playwright/test';
import { expectPanel, openUserMenu, signInWithPassword, storedSession } from '../support/sign-in';
import { tenantRig } from '../support/tenant-rig';

// The page served by the workspace server itself, without a desktop host.
const { devserver, browser } = tenantRig('alborz.localhost');

test('signs in with a password, shows the right-to-left panel and signs out', async () => {
  const page = await browser().newPage();
  await page.goto(`${devserver().tenantOrigin('alborz.localhost')}/panel`);
  await expect(page).toHaveURL(/\/auth\/login\/psw$/);
  await expect(page.getByRole('heading', { name: 'ورود به حساب کاربری' })).toBeVisible();

  await signInWithPassword(page, 'admin@alborz.localhost', 'wrong-password');
  await expect(page.getByRole('alert').filter({ hasText: 'ایمیل/شماره موبایل یا رمز عبور اشتباه است.' })).toBeVisible();

  const me = page.waitForRequest((request) => request.url().endsWith('/v1/me'));
  await signInWithPassword(page, 'admin@alborz.localhost');
  await expectPanel(page);
  await expect(page).toHaveURL(/\/panel\/chat$/);
  expect(await page.evaluate(() => getComputedStyle(document.body).direction)).toBe('rtl');
  await expect(page).toHaveTitle(/BraxoDesk \| آلبرز$/);
  const session = await storedSession(page, 'braxo-desk.session');
  expect(session?.access_token).toBeTruthy();
  expect((await me).headers()['x-braxo-client']).toBeUndefined();

  await openUserMenu(page, 'سارا احمدی');
  await page.getByRole('menuitem', { name: 'خروج' }).click();
  // The toast lives for a few seconds, so it is looked for before the sign-in page, which may load slowly.
  await expect(page.getByText('با موفقیت خارج شدید')).toBeVisible();
  await expect(page.getByRole('heading', { name: 'ورود به حساب کاربری' })).toBeVisible();
  expect(await storedSession(page, 'braxo-desk.session')).toBeNull();
  await page.close();
});

test('signs in with a one-time code', async () => {
  const page = await browser().newPage();
  await page.goto(`${devserver().tenantOrigin('alborz.localhost')}/auth/login/otp`);
  await page.getByLabel('شماره موبایل').fill('09120000001');
  await page.getByRole('button', { name: 'ارسال کد یک‌بار مصرف' }).click();
  await expect(page.getByText('کد ارسال شده به شماره 09120000001 را وارد کنید')).toBeVisible();
  for (const [index, digit] of [...'24680'].entries()) await page.getByLabel(`کد یک‌بار مصرف ${index + 1}`).fill(digit);
  await page.getByRole('button', { name: 'تأیید و ورود' }).click();
  await expectPanel(page);
  expect(await page.evaluate(() => localStorage.getItem('otp_state'))).toBeNull();
  await page.close();
});

test('an ended session on the server leads back to the sign-in page', async () => {
  const page = await browser().newPage();
  const origin = devserver().tenantOrigin('zagros.localhost');
  await page.goto(`${origin}/auth/login/psw`);
  await signInWithPassword(page, 'user1@zagros.localhost');
  await expectPanel(page);
  const session = await storedSession(page, 'braxo-desk.session');
  // Sign the session out behind the page's back: its tokens stop working on the server.
  const ended = await page.evaluate(
    async ({ url, token }) => (await fetch(url, { method: 'POST', headers: { Authorization: `Bearer ${token}` } })).status,
    { url: `${origin}/v1/auth/logout`, token: session!.access_token },
  );
  expect(ended).toBe(204);
  // The page may notice on its own first (any call now fails) and leave for the sign-in page.
  await page.reload().catch(() => undefined);
  await expect(page).toHaveURL(/\/auth\/login\/psw$/);
  await expect(page.getByRole('heading', { name: 'ورود به حساب کاربری' })).toBeVisible();
  expect(await storedSession(page, 'braxo-desk.session')).toBeNull();
  await page.close();
});
