import { expect, test, type Page } from '@playwright/test';
import { tenantRig } from '../support/tenant-rig';

const { api, signedIn, tokenOf } = tenantRig('alborz.localhost');

const accountPage = (page: Page, path: string) => page.goto(`${new URL(page.url()).origin}/account/${path}`);

/** Everything the page keeps in local storage and IndexedDB, as one text. */
async function storedEverywhere(page: Page): Promise<string> {
  return page.evaluate(async () => {
    const parts: string[] = [];
    for (let i = 0; i < localStorage.length; i += 1) parts.push(localStorage.getItem(localStorage.key(i)!) ?? '');
    for (const info of await indexedDB.databases()) {
      const db = await new Promise<IDBDatabase>((resolve, reject) => {
        const open = indexedDB.open(info.name!);
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(open.error);
      });
      for (const name of Array.from(db.objectStoreNames)) {
        const rows = await new Promise<unknown[]>((resolve) => {
          const all = db.transaction(name).objectStore(name).getAll();
          all.onsuccess = () => resolve(all.result);
        });
        parts.push(JSON.stringify(rows));
      }
      db.close();
    }
    return parts.join('\n');
  });
}

test('a desktop switch-off survives a reload as one override, a mandatory cell stays on, and a messenger links from the bot page', async () => {
  const { context, page } = await signedIn('user1@alborz.localhost');
  const token = await tokenOf('user1@alborz.localhost');
  await accountPage(page, 'notifications');
  const chatOnDesktop = page.getByRole('switch', { name: 'پیام جدید در گفتگو: دسکتاپ' });
  await expect(chatOnDesktop).toHaveAttribute('aria-checked', 'true');
  await expect(page.getByRole('switch', { name: 'اعلان‌های مدیریت: دسکتاپ' })).toBeDisabled();

  await chatOnDesktop.click();
  await expect(chatOnDesktop).toBeEnabled();
  await page.reload();
  await expect(chatOnDesktop).toHaveAttribute('aria-checked', 'false');
  expect((await api('GET', '/v1/notifications/me/preferences', token)).json).toEqual({
    overrides: [{ eventKind: 'chat.message.received', channelId: 'desktop-stream', enabled: false }],
  });
  await chatOnDesktop.click();
  await expect(chatOnDesktop).toHaveAttribute('aria-checked', 'true');
  await expect(chatOnDesktop).toBeEnabled();
  expect((await api('GET', '/v1/notifications/me/preferences', token)).json).toEqual({ overrides: [] });

  const bale = page.getByRole('region', { name: 'بله' });
  await expect(page.getByRole('region', { name: 'تلگرام' }).getByText('این پیام‌رسان هنوز در سرور پیکربندی نشده است.')).toBeVisible();
  await bale.getByRole('button', { name: 'اتصال' }).click();
  const dialog = page.getByRole('dialog', { name: 'اتصال بله' });
  await expect(dialog.getByText('در انتظار اتصال…')).toBeVisible();
  const code = (await dialog.locator('.link-start').textContent())!;
  const bot = await context.newPage();
  await bot.goto(`${new URL(page.url()).origin}/dev/messenger-link?start=${code}`);
  await bot.getByRole('button', { name: 'Start' }).click();
  await expect(bot.getByText('حساب متصل شد.')).toBeVisible();
  await expect(dialog.getByText('اتصال برقرار شد.')).toBeVisible();
  await dialog.getByRole('button', { name: 'بستن' }).click();
  await expect(bale.getByText('متصل')).toBeVisible();
  await expect(bale.getByText('1000001')).toBeVisible();
  await context.close();
});

test('one session ends the other, which lands on the sign-in page without a reload', async () => {
  const first = await signedIn('user4@alborz.localhost');
  const second = await signedIn('user4@alborz.localhost');
  await accountPage(first.page, 'sessions');
  const others = first.page.getByRole('button', { name: /^پایان نشست / });
  await expect(others.first()).toBeVisible();
  await first.page.getByRole('button', { name: 'خروج از سایر دستگاه‌ها' }).click();
  await first.page.getByRole('alertdialog', { name: 'خروج از سایر دستگاه‌ها' }).getByRole('button', { name: 'خروج از سایر دستگاه‌ها' }).click();
  await expect(first.page.getByText(/^از \d+ دستگاه خارج شدید$/)).toBeVisible();
  await expect(others).toHaveCount(0);
  await expect(second.page.getByLabel('نام کاربری')).toBeVisible();
  await first.context.close();
  await second.context.close();
});

test('an API key is shown once and kept nowhere in the browser; administrator permissions are refused to others', async () => {
  const { context, page } = await signedIn('user2@alborz.localhost');
  await accountPage(page, 'api-keys');
  await expect(page.getByText('کلیدی وجود ندارد')).toBeVisible();
  await page.getByRole('button', { name: 'ایجاد کلید جدید' }).click();
  const form = page.getByRole('dialog', { name: 'ایجاد کلید API جدید' });
  await expect(form.getByRole('checkbox')).toHaveCount(3);
  await form.getByLabel('نام کلید *').fill('کلید گزارش');
  await form.getByRole('button', { name: 'ایجاد کلید' }).click();
  const shown = page.getByRole('dialog', { name: 'کلید API جدید' });
  const plainKey = (await shown.getByLabel('کلید API').textContent())!;
  expect(plainKey).toMatch(/^brx_/);
  await shown.getByRole('button', { name: 'بستن' }).click();
  await expect(page.getByRole('cell', { name: /کلید گزارش/ })).toBeVisible();
  await expect(page.getByText(plainKey)).toHaveCount(0);
  expect(await storedEverywhere(page)).not.toContain(plainKey);

  const token = await tokenOf('user2@alborz.localhost');
  expect((await api('POST', '/v1/api-keys', token, { name: 'x', permissions: ['admin'] })).status).toBe(403);
  await context.close();
});

const png = (seed: number) =>
  Buffer.concat([Buffer.from('89504e470d0a1a0a', 'hex'), Buffer.from([seed, 1, 2, 3, 4, 5, 6, 7])]);

/** A stored picture's address (http or https) other than `previous`. */
const storedOtherThan = (previous: string) => new RegExp(`^(?!${previous.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$)https?://`);

test('a new picture replaces the old one only once saved; one over 5 MiB is refused', async () => {
  const { context, page } = await signedIn('user3@alborz.localhost');
  await accountPage(page, 'profile');
  const status = (url: string) => page.evaluate(async (address) => (await fetch(address, { cache: 'no-store' })).status, url);
  const picture = page.getByRole('img', { name: 'رضا کریمی' });
  const choose = (name: string, buffer: Buffer) => page.locator('input[type=file]').setInputFiles({ name, mimeType: 'image/png', buffer });
  const save = async () => {
    const saved = page.waitForResponse((r) => r.request().method() === 'PATCH' && new URL(r.url()).pathname === '/v1/me');
    await page.getByRole('button', { name: 'ذخیره تغییرات' }).click();
    expect((await saved).status()).toBe(200);
    await expect(page.getByText('پروفایل با موفقیت به‌روزرسانی شد').first()).toBeVisible();
  };
  await expect(page.getByLabel('نام کامل')).toHaveValue('رضا کریمی');

  await choose('first.png', png(1));
  await expect(page.getByText('تصویر با موفقیت آپلود شد')).toBeVisible();
  await save();
  const first = (await picture.getAttribute('src'))!;
  const colleague = await tokenOf('user1@alborz.localhost');
  const people = (await api('GET', '/v1/users?limit=100', colleague)).json;
  expect(JSON.stringify(people)).toContain(first);

  await choose('second.png', png(2));
  // The new picture shows from the file itself (a blob: address) while it uploads, and from its
  // stored address once uploaded; the first upload's toast may still be on screen meanwhile.
  await expect(picture).toHaveAttribute('src', storedOtherThan(first));
  await expect(page.getByText('تصویر با موفقیت آپلود شد').last()).toBeVisible();
  const second = (await picture.getAttribute('src'))!;
  expect(await status(first)).toBe(200);
  await save();
  // The replaced picture goes once the profile names the new one.
  await expect.poll(() => status(first)).toBe(404);
  expect(await status(second)).toBe(200);

  await page.locator('input[type=file]').setInputFiles({ name: 'big.png', mimeType: 'image/png', buffer: Buffer.alloc(5 * 1024 * 1024 + 1) });
  await expect(page.getByText('حجم فایل نباید بیشتر از ۵ مگابایت باشد')).toBeVisible();
  await expect(picture).toHaveAttribute('src', second);
  await context.close();
});
