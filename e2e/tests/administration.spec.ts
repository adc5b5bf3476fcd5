import { resolve } from 'node:path';
import { expect, test, type Page } from '@playwright/test';
import { DEMO_PASSWORD } from '../support/devserver';
import { repoRoot } from '../support/paths';
import { expectPanel, signInWithPassword } from '../support/sign-in';
import { tenantRig } from '../support/tenant-rig';

const DOMAIN = 'alborz.localhost';
const { api, browser, devserver, signedIn, tokenOf } = tenantRig(DOMAIN);

/** A fresh page of its own, on the sign-in form. */
async function signInPage(): Promise<Page> {
  const context = await browser().newContext({ locale: 'fa-IR' });
  const page = await context.newPage();
  await page.goto(`${devserver().tenantOrigin(DOMAIN)}/auth/login/psw`);
  return page;
}

const rowOf = (page: Page, text: string) => page.getByRole('row').filter({ hasText: text });

test('an administrator adds, re-passwords and switches off people, who are signed out at once', async () => {
  const { context, page } = await signedIn(`admin@${DOMAIN}`);
  const origin = new URL(page.url()).origin;
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
  await page.goto(`${origin}/account/users`);
  await expect(rowOf(page, 'علی رضایی')).toBeVisible();

  // The administrator's own row: no password or delete action, a switch that cannot be turned off.
  const own = rowOf(page, `admin@${DOMAIN}`);
  await expect(own.getByRole('switch', { name: 'فعال بودن سارا احمدی' })).toBeDisabled();
  await own.getByRole('button', { name: 'باز کردن منو' }).click();
  await expect(page.getByRole('menuitem', { name: 'ویرایش' })).toBeVisible();
  await expect(page.getByRole('menuitem', { name: 'حذف' })).toHaveCount(0);
  await expect(page.getByRole('menuitem', { name: 'تغییر رمز' })).toHaveCount(0);
  await page.keyboard.press('Escape');

  // A new person with a generated password and the sign-in text on the clipboard.
  await page.getByRole('button', { name: 'افزودن کاربر' }).click();
  const dialog = page.getByRole('dialog', { name: 'افزودن کاربر جدید' });
  await dialog.getByLabel('نام و نام خانوادگی').fill('نیما تازه‌کار');
  await dialog.getByLabel('ایمیل').fill(`nima@${DOMAIN}`);
  await dialog.getByRole('button', { name: 'تولید رمز' }).click();
  await expect(page.getByText('رمز تولید و اطلاعات ورود کپی شد')).toBeVisible();
  const password = await dialog.getByLabel('رمز عبور').inputValue();
  expect(password).toMatch(/^[A-HJ-NP-Za-km-z2-9!@#$%&*]{16}$/);
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  expect(copied.split('\n')).toEqual([
    'اطلاعات اکانت شما در BraxoDesk',
    '─'.repeat(20),
    `URL: ${origin}`,
    `Host: ${DOMAIN}`,
    `Username: nima@${DOMAIN}`,
    `Password: ${password}`,
  ]);
  await dialog.getByRole('button', { name: 'افزودن کاربر' }).click();
  await expect(page.getByText('کاربر با موفقیت اضافه شد')).toBeVisible();
  await expect(rowOf(page, 'نیما تازه‌کار')).toBeVisible();

  // The new person must choose a password of their own, then reaches the panel.
  const nima = await signInPage();
  await signInWithPassword(nima, `nima@${DOMAIN}`, password);
  await expect(nima.getByRole('heading', { name: 'تغییر رمز عبور لازم است' })).toBeVisible();
  await nima.getByLabel('رمز عبور فعلی').fill(password);
  await nima.getByLabel('رمز عبور جدید', { exact: true }).fill('nima-own-2026');
  await nima.getByLabel('تکرار رمز عبور جدید').fill('nima-own-2026');
  await nima.getByRole('button', { name: 'تغییر رمز عبور' }).click();
  await expectPanel(nima);

  // A temporary password set by the administrator signs out Nima's open page.
  await rowOf(page, 'نیما تازه‌کار').getByRole('button', { name: 'باز کردن منو' }).click();
  await page.getByRole('menuitem', { name: 'تغییر رمز' }).click();
  const passwordDialog = page.getByRole('dialog', { name: 'تغییر رمز عبور' });
  await passwordDialog.getByLabel('رمز عبور موقت').fill('Temporary-2026');
  await passwordDialog.getByRole('button', { name: 'تغییر رمز' }).click();
  await expect(page.getByText('رمز عبور با موفقیت تغییر کرد')).toBeVisible();
  await expect(nima.getByLabel('نام کاربری')).toBeVisible();

  // Switching off a signed-in person signs them out and refuses their next sign-in.
  const { page: ali } = await signedIn(`user1@${DOMAIN}`);
  await rowOf(page, 'علی رضایی').getByRole('switch', { name: 'فعال بودن علی رضایی' }).click();
  await expect(page.getByText('کاربر غیرفعال شد')).toBeVisible();
  await expect(rowOf(page, 'علی رضایی').getByRole('switch')).toHaveAttribute('aria-checked', 'false');
  await expect(ali.getByLabel('نام کاربری')).toBeVisible();
  await signInWithPassword(ali, `user1@${DOMAIN}`, DEMO_PASSWORD);
  await expect(ali.getByText('شما اجازهٔ انجام این کار را ندارید.').first()).toBeVisible();

  // Through the API too, the last administrator cannot be demoted.
  const adminToken = await tokenOf(`admin@${DOMAIN}`);
  const me = (await api('GET', '/v1/me', adminToken)).json;
  expect((await api('PATCH', `/v1/admin/users/${me.id}`, adminToken, { role: 'user' })).status).toBe(422);
  await context.close();
});

test('a person who is not an administrator lands on /404 and is refused by the API', async () => {
  const { context, page } = await signedIn(`user2@${DOMAIN}`);
  await page.goto(`${new URL(page.url()).origin}/account/users`);
  await expect(page).toHaveURL(/\/404$/);
  expect((await api('GET', '/v1/admin/users', await tokenOf(`user2@${DOMAIN}`))).status).toBe(403);
  await context.close();
});

test('a Persian-named group is created with its people and picture, and members are added several at once', async () => {
  const { context, page } = await signedIn(`admin@${DOMAIN}`);
  await page.goto(`${new URL(page.url()).origin}/account/groups`);
  await page.getByRole('button', { name: 'افزودن گروه' }).click();
  const wizard = page.getByRole('dialog', { name: 'افزودن گروه جدید' });
  await wizard.getByRole('checkbox', { name: 'زهرا محمدی' }).check();
  await wizard.getByRole('button', { name: 'بعدی' }).click();
  await wizard.getByLabel('عنوان گروه').fill('طراحان');
  await wizard.locator('input[type=file]').setInputFiles(resolve(repoRoot, 'host/app/icons/128x128.png'));
  await expect(wizard.getByRole('img', { name: 'پیش‌نمایش آواتار گروه' })).toBeVisible();
  await wizard.getByRole('button', { name: 'ایجاد گروه' }).click();
  await expect(page.getByText('گروه با موفقیت ایجاد شد')).toBeVisible();
  await expect(rowOf(page, 'طراحان')).toContainText('1 عضو');
  // The picture went up once the group existed and the list shows it.
  const picture = rowOf(page, 'طراحان').getByRole('img', { name: 'طراحان' });
  await expect(picture).toHaveAttribute('src', /\/v1\/avatars\/files\//);
  await expect(picture).toHaveJSProperty('naturalWidth', 128);

  // The group is in the directory everyone reads, under a path of its own.
  const userToken = await tokenOf(`user3@${DOMAIN}`);
  const listed = (await api('GET', `/v1/groups?search=${encodeURIComponent('طراحان')}`, userToken)).json.items;
  expect(listed).toEqual([expect.objectContaining({ name: 'طراحان', memberCount: 1, path: expect.stringMatching(/^g-[0-9a-f-]{36}$/) })]);

  await rowOf(page, 'طراحان').getByRole('button', { name: 'باز کردن منو' }).click();
  await page.getByRole('menuitem', { name: 'مدیریت اعضا' }).click();
  const members = page.getByRole('dialog', { name: 'مدیریت اعضای گروه طراحان' });
  await expect(members.getByRole('row').filter({ hasText: 'زهرا محمدی' })).toBeVisible();
  for (const name of ['علی رضایی', 'مریم حسینی', 'رضا کریمی']) await members.getByRole('checkbox', { name }).check();
  // Meanwhile another administrator adds one of them.
  const adminToken = await tokenOf(`admin@${DOMAIN}`);
  const reza = (await api('GET', `/v1/admin/users?search=user3%40`, adminToken)).json.items[0];
  expect((await api('POST', `/v1/groups/${listed[0].id}/members`, adminToken, { userId: reza.id, role: 'reader' })).status).toBe(201);

  await members.getByRole('button', { name: 'افزودن 3 عضو' }).click();
  await expect(page.getByText('2 از 3 عضو اضافه شدند')).toBeVisible();
  await expect(page.getByText('این کاربر قبلاً عضو گروه است')).toHaveCount(1);
  // The one another administrator added is a member now too, so nobody stays chosen.
  await expect(members.getByRole('button', { name: 'افزودن عضو', exact: true })).toBeVisible();
  await expect(members.getByText('نمایش 4 از 4 عضو')).toBeVisible();

  // Role and removal in the table.
  await members.getByRole('button', { name: 'ویرایش سطح دسترسی علی رضایی' }).click();
  await members.getByRole('combobox', { name: 'سطح دسترسی علی رضایی' }).selectOption('sender');
  await expect(page.getByText('سطح دسترسی با موفقیت به‌روزرسانی شد')).toBeVisible();
  await members.getByRole('button', { name: 'حذف مریم حسینی از گروه' }).click();
  await page.getByRole('alertdialog', { name: 'تأیید حذف عضو' }).getByRole('button', { name: 'حذف عضو' }).click();
  await expect(page.getByText('عضو با موفقیت حذف شد')).toBeVisible();
  await expect(members.getByText('نمایش 3 از 3 عضو')).toBeVisible();
  await context.close();
});
