import { expect, type Page } from '@playwright/test';
import { DEMO_PASSWORD } from './devserver';

/** Fills the password form (page or wizard) and submits it. */
export async function signInWithPassword(page: Page, email: string, password = DEMO_PASSWORD): Promise<void> {
  await page.getByLabel('نام کاربری').fill(email);
  await page.getByLabel('رمز عبور', { exact: true }).fill(password);
  await page.getByRole('button', { name: 'ورود', exact: true }).click();
}

/** The first step of the server-setup wizard: look the tenant up by its domain. */
export async function chooseServer(page: Page, domain: string): Promise<void> {
  await page.getByLabel('آدرس میزبان').fill(domain);
  await page.getByRole('button', { name: 'بررسی و ورود' }).click();
  await expect(page.getByText('برای اتصال به این سرور وارد حساب کاربری خود شوید')).toBeVisible();
}

export async function expectPanel(page: Page): Promise<void> {
  await expect(page.getByRole('heading', { name: 'دسترسی سریع' })).toBeVisible();
  await expect(page.getByText('گفتگویی را انتخاب کنید')).toBeVisible();
}

export async function openUserMenu(page: Page, name: string): Promise<void> {
  await page.getByRole('button', { name }).click();
}

/** The stored session record of a key, as the page sees it. */
export async function storedSession(page: Page, key: string): Promise<{ access_token: string; refresh_token: string } | null> {
  return page.evaluate((name) => JSON.parse(localStorage.getItem(name) ?? 'null'), key);
}

/** Waits until the stored session of a key counts as expiring (within the 90 s margin). */
export async function waitUntilSessionExpiring(page: Page, key: string): Promise<void> {
  await page.waitForFunction(
    (name) => {
      const session = JSON.parse(localStorage.getItem(name) ?? 'null') as { expires_at: number } | null;
      return !!session && Date.now() / 1000 >= session.expires_at - 90;
    },
    key,
    { polling: 250, timeout: 20_000 },
  );
}
