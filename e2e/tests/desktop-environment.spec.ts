import { expect, test, type BrowserContext, type Page } from '@playwright/test';
import { startDesktopRig, type DesktopRig } from '../support/desktop-setup';
import { sessionKeys } from '../support/desktop-window';
import { chooseServer, expectPanel, openUserMenu, signInWithPassword, storedSession } from '../support/sign-in';

// The desktop environment: the page's host bridge is the real braxo-host-cli (profile store,
// credential broker, refresh leases), the page comes from a files-only server like the shell's.
test.describe.configure({ mode: 'serial' });

let rig: DesktopRig;
let context: BrowserContext;
let page: Page;

test.beforeAll(async () => {
  rig = await startDesktopRig();
  context = await rig.newDesktop();
});

test.afterAll(async () => {
  await rig?.stop();
});

async function hostProfiles() {
  return (await rig.host.invoke('main', 'list_notification_profiles')) as { organizationId: string; title: string }[];
}

test('a new user connects to a server, signs in and sees the panel', async () => {
  page = await rig.openWindow(context);
  await expect(page.getByRole('heading', { name: 'اتصال به سرور' })).toBeVisible();
  expect(page.url()).toMatch(/#\/auth\/server-setup$/);

  await page.getByLabel('آدرس میزبان').fill('localhost');
  await page.getByRole('button', { name: 'بررسی و ورود' }).click();
  await expect(page.getByText('لطفاً یک نام میزبان معتبر وارد کنید')).toBeVisible();
  await page.getByLabel('آدرس میزبان').fill('nowhere.localhost');
  await page.getByRole('button', { name: 'بررسی و ورود' }).click();
  await expect(page.getByText('برای این دامنه پیکربندی پیدا نشد یا ارتباط برقرار نشد')).toBeVisible();

  await chooseServer(page, 'alborz.localhost');
  const me = page.waitForRequest((request) => request.url().endsWith('/v1/me'));
  await signInWithPassword(page, 'admin@alborz.localhost');
  await expectPanel(page);
  await expect(page).toHaveTitle(/BraxoDesk \| آلبرز$/);
  expect((await me).headers()['x-braxo-client']).toBe('BraxoDesk/0.2.42 (Linux)');

  expect(await hostProfiles()).toEqual([
    {
      organizationId: 'alborz.localhost',
      title: 'آلبرز',
      apiOrigin: rig.devserver.tenantOrigin('alborz.localhost'),
      chatApiOrigin: rig.devserver.tenantOrigin('alborz.localhost'),
      notificationSocketOrigin: `wss://alborz.localhost:${rig.devserver.tlsPort}`,
      logoUrl: null,
      backgroundEnabled: true,
      connectionLabel: 'alborz.localhost',
    },
  ]);
  expect(await rig.host.invoke('main', 'read_active_notification_organization')).toBe('alborz.localhost');
  expect(await sessionKeys(page)).toEqual(['braxo-desk.session:alborz.localhost']);
});

test('switches to a second organization and back', async () => {
  await openUserMenu(page, 'سارا احمدی');
  await page.getByRole('menuitem', { name: 'افزودن سرور' }).click();
  const dialog = page.getByRole('dialog', { name: 'افزودن سرور' });
  await chooseServer(page, 'zagros.localhost');
  await dialog.getByLabel('نام کاربری').fill('user1@zagros.localhost');
  await dialog.getByLabel('رمز عبور', { exact: true }).fill('braxo-demo');
  await dialog.getByRole('button', { name: 'ورود', exact: true }).click();
  await expect(page).toHaveTitle(/BraxoDesk \| زاگرس$/);
  await expectPanel(page);
  expect(await rig.host.invoke('main', 'read_active_notification_organization')).toBe('zagros.localhost');
  expect((await hostProfiles()).map((profile) => profile.organizationId)).toEqual(['alborz.localhost', 'zagros.localhost']);

  await openUserMenu(page, 'نرگس جعفری');
  await page.getByRole('menuitem', { name: 'آلبرز' }).click();
  await expect(page).toHaveTitle(/BraxoDesk \| آلبرز$/);
  await expectPanel(page);
  await expect(page.getByRole('button', { name: 'سارا احمدی' })).toBeVisible();
  expect(await rig.host.invoke('main', 'read_active_notification_organization')).toBe('alborz.localhost');
  expect(await sessionKeys(page)).toEqual(['braxo-desk.session:alborz.localhost', 'braxo-desk.session:zagros.localhost']);
});

test('signing out of one organization moves on to the other', async () => {
  await openUserMenu(page, 'سارا احمدی');
  await page.getByRole('menuitem', { name: 'خروج از آلبرز' }).click();
  await expect(page).toHaveTitle(/BraxoDesk \| زاگرس$/);
  await expectPanel(page);
  await expect(page.getByRole('button', { name: 'نرگس جعفری' })).toBeVisible();
  expect(await sessionKeys(page)).toEqual(['braxo-desk.session:zagros.localhost']);
});

test('an ended session on the server leads back to the sign-in page', async () => {
  const session = await storedSession(page, 'braxo-desk.session:zagros.localhost');
  const status = await page.evaluate(
    async ({ url, token }) => (await fetch(url, { method: 'POST', headers: { Authorization: `Bearer ${token}` } })).status,
    { url: `${rig.devserver.tenantOrigin('zagros.localhost')}/v1/auth/logout`, token: session!.access_token },
  );
  expect(status).toBe(204);
  // The page may notice on its own first (any call now fails) and leave for the sign-in page.
  await page.reload().catch(() => undefined);
  await expect(page.getByRole('heading', { name: 'ورود به حساب کاربری' })).toBeVisible();
  expect(page.url()).toMatch(/#\/auth\/login\/psw$/);
  expect(await sessionKeys(page)).toEqual([]);
  await expect(page.getByRole('listbox', { name: 'انتخاب سرور' }).getByRole('option')).toHaveCount(2);
});

test('the tray signs out of all organizations', async () => {
  // Sign both organizations in again from the server list of the sign-in page.
  await signInWithPassword(page, 'user1@zagros.localhost');
  await expectPanel(page);
  await openUserMenu(page, 'نرگس جعفری');
  await page.getByRole('menuitem', { name: 'آلبرز' }).click();
  await expect(page.getByRole('heading', { name: 'ورود به حساب کاربری' })).toBeVisible();
  await signInWithPassword(page, 'admin@alborz.localhost');
  await expectPanel(page);
  expect(await sessionKeys(page)).toEqual(['braxo-desk.session:alborz.localhost', 'braxo-desk.session:zagros.localhost']);

  // Signing out shows the sign-in page at once; the window then loads it afresh, once every
  // session is gone.
  const reloaded = page.waitForEvent('load');
  await rig.host.invoke('main', '__tray_click', { id: 'logout-all' });
  await reloaded;
  await expect(page.getByRole('heading', { name: 'ورود به حساب کاربری' })).toBeVisible();
  expect(page.url()).toMatch(/#\/auth\/login\/psw$/);
  await expect.poll(() => sessionKeys(page)).toEqual([]);
  expect(rig.host.calls.filter((call) => call.command === 'delete_notification_session_for_logout')).toEqual([
    { window: 'main', command: 'delete_notification_session_for_logout', args: { organizationId: 'alborz.localhost' } },
  ]);
  expect((await hostProfiles()).map((profile) => profile.organizationId)).toEqual(['alborz.localhost', 'zagros.localhost']);
});
