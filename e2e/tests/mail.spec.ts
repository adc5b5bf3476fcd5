import { webcrypto } from 'node:crypto';
import { expect, test, type Page } from '@playwright/test';
import { tenantRig } from '../support/tenant-rig';

// Mail between two people in two browser contexts: reading and its one read mark, the badge,
// "خوانده شده" and the viewers for the sender, moving between mailboxes, search and filters,
// the next page, reminders, attachments (the PDF viewer, saving into the drive), hostile text and
// encrypted bodies.
test.describe.configure({ mode: 'serial' });

const DOMAIN = 'alborz.localhost';
const ALI = 'user1@alborz.localhost';
const MARYAM = 'user2@alborz.localhost';
const { api, tokenOf, signedIn, devserver } = tenantRig(DOMAIN);

let ids: Record<string, string>;
async function userIds(token: string): Promise<Record<string, string>> {
  if (ids) return ids;
  const users = (await api('GET', '/v1/users?page=1&limit=100', token)).json.items as { id: string; fullName: string }[];
  ids = Object.fromEntries(users.map((user) => [user.fullName, user.id]));
  return ids;
}

/** Ali sends Maryam a message through the API; its id. */
async function aliSends(subject: string, body = `<p>${subject}</p>`, extra: Record<string, unknown> = {}): Promise<string> {
  const token = await tokenOf(ALI);
  const people = await userIds(token);
  const answer = await api('POST', '/v1/mail/messages', token, { subject, body, to: [people['مریم حسینی']], ...extra });
  expect(answer.status).toBe(201);
  return answer.json.id;
}

const mailUrl = (query = 'type=inbox') => `${devserver().tenantOrigin(DOMAIN)}/panel/messages?${query}`;
const list = (page: Page) => page.getByRole('list', { name: 'فهرست پیام‌ها' });
const row = (page: Page, subject: string) => list(page).getByRole('button').filter({ hasText: subject });
const inboxBadge = (page: Page) => page.getByRole('navigation', { name: 'صندوق‌های پیام' }).getByRole('link', { name: /صندوق ورودی/ }).locator('.mail-badge');
const persian = (n: number) => n.toLocaleString('fa-IR');
/** The unread count beside the rail's mail entry. */
const railBadge = (page: Page) => page.locator('aside.rail .rail-item[title="پیام‌ها"] .badge');

test('Maryam reads Ali\'s mail: the badge drops by one with exactly one read mark; Ali sees "خوانده شده" and Maryam among the viewers', async () => {
  const maryam = await signedIn(MARYAM);
  const patches: string[] = [];
  maryam.page.on('request', (request) => {
    if (request.method() === 'PATCH' && request.url().includes('/v1/mail/messages/')) patches.push(request.url());
  });
  await maryam.page.goto(mailUrl());
  const before = Number((await api('GET', '/v1/mail/messages/counts', await tokenOf(MARYAM))).json.unread);
  await expect(inboxBadge(maryam.page)).toHaveText(persian(before));

  const id = await aliSends('صورت‌جلسه کمیته فنی');
  await maryam.page.reload();
  await expect(inboxBadge(maryam.page)).toHaveText(persian(before + 1));
  await expect(railBadge(maryam.page)).toHaveText(persian(before + 1));
  await row(maryam.page, 'صورت‌جلسه کمیته فنی').click();
  await expect(maryam.page.getByRole('article', { name: 'صورت‌جلسه کمیته فنی' })).toBeVisible();
  await expect(inboxBadge(maryam.page)).toHaveText(persian(before));
  expect(patches).toEqual([expect.stringContaining(`/v1/mail/messages/${id}/state`)]);
  // Choosing it again sends no second mark.
  await row(maryam.page, 'صورت‌جلسه کمیته فنی').click();
  await maryam.page.reload();
  await expect(maryam.page.getByRole('article', { name: 'صورت‌جلسه کمیته فنی' })).toBeVisible();
  await expect(inboxBadge(maryam.page)).toHaveText(persian(before));
  expect(patches).toHaveLength(1);

  const ali = await signedIn(ALI);
  await ali.page.goto(mailUrl(`type=sent&id=${id}`));
  const view = ali.page.getByRole('article', { name: 'صورت‌جلسه کمیته فنی' });
  await expect(view.getByRole('listitem').filter({ hasText: 'مریم حسینی' }).getByRole('img', { name: 'خوانده شده' })).toBeVisible();
  await ali.page.getByRole('button', { name: 'بیشتر' }).click();
  await ali.page.getByRole('menuitem', { name: 'بازدید کنندگان' }).click();
  const viewers = ali.page.getByRole('dialog', { name: 'بازدید کنندگان' });
  await expect(viewers.getByRole('row').filter({ hasText: 'مریم حسینی' })).toBeVisible();
  await ali.context.close();
  await maryam.context.close();
});

test('archive, trash, restore and bookmark move the message with their toasts', async () => {
  await aliSends('فهرست خرید تجهیزات');
  const { context, page } = await signedIn(MARYAM);
  await page.goto(mailUrl());
  await row(page, 'فهرست خرید تجهیزات').click();

  await page.getByRole('button', { name: 'بوکمارک', exact: true }).click();
  await expect(page.getByText('پیام بوکمارک شد')).toBeVisible();
  await expect(row(page, 'فهرست خرید تجهیزات').getByRole('img', { name: 'بوکمارک شده' })).toBeVisible();

  await page.getByRole('button', { name: 'بایگانی کردن' }).click();
  await expect(page.getByText('پیام بایگانی شد')).toBeVisible();
  await expect(row(page, 'فهرست خرید تجهیزات')).toHaveCount(0);
  await page.getByRole('link', { name: /بایگانی/ }).click();
  await row(page, 'فهرست خرید تجهیزات').click();
  await page.getByRole('button', { name: 'انتقال به سطل زباله' }).click();
  await expect(page.getByText('پیام به سطل زباله منتقل شد')).toBeVisible();
  await expect(row(page, 'فهرست خرید تجهیزات')).toHaveCount(0);

  await page.getByRole('link', { name: /سطل زباله/ }).click();
  await row(page, 'فهرست خرید تجهیزات').click();
  await page.getByRole('button', { name: 'بازگردانی از سطل زباله' }).click();
  await expect(page.getByText('پیام از سطل زباله بازگردانده شد')).toBeVisible();
  await expect(row(page, 'فهرست خرید تجهیزات')).toHaveCount(0);
  await page.getByRole('link', { name: /بایگانی/ }).click();
  await expect(row(page, 'فهرست خرید تجهیزات')).toBeVisible();
  await context.close();
});

test('search and filters narrow the list, and the 21st message comes on scrolling', async () => {
  for (let n = 1; n <= 21; n += 1) await aliSends(`اطلاعیه شماره ${n} از ۲۱`);
  const { context, page } = await signedIn(MARYAM);
  await page.goto(mailUrl());
  await expect(row(page, 'اطلاعیه شماره 21 از')).toBeVisible();
  await expect(list(page).getByRole('button')).toHaveCount(20);
  await list(page).evaluate((element) => element.scrollTo(0, element.scrollHeight));
  await expect(row(page, 'اطلاعیه شماره 1 از')).toBeVisible();

  await page.getByRole('searchbox', { name: 'جستجو در پیام‌ها' }).fill('شماره 7 از');
  await expect(list(page).getByRole('button')).toHaveCount(1);
  await expect(row(page, 'اطلاعیه شماره 7 از')).toBeVisible();
  await page.getByRole('button', { name: 'پاک کردن جستجو' }).click();

  await page.getByRole('button', { name: 'فیلتر پیام‌ها' }).click();
  const panel = page.getByRole('dialog', { name: 'فیلتر پیام‌ها' });
  await panel.getByRole('group', { name: 'فرستنده' }).getByRole('checkbox', { name: 'رضا کریمی' }).check();
  await panel.getByRole('button', { name: 'اعمال فیلتر' }).click();
  await expect(page.getByRole('button', { name: 'فیلتر پیام‌ها، ۱ فیلتر فعال' })).toBeVisible();
  await expect(row(page, 'اطلاعیه شماره')).toHaveCount(0);
  await expect(list(page).getByRole('button').first()).toContainText('رضا کریمی');

  await page.getByRole('button', { name: /^فیلتر پیام‌ها/ }).click();
  await panel.getByRole('button', { name: 'پاک کردن همه' }).click();
  await page.keyboard.press('Escape');
  await expect(row(page, 'اطلاعیه شماره 21 از')).toBeVisible();
  await context.close();
});

test('a reminder set with "بعداً" survives a reload', async () => {
  const id = await aliSends('پیگیری قرارداد');
  const { context, page } = await signedIn(MARYAM);
  await page.goto(mailUrl(`type=inbox&id=${id}`));
  await page.getByRole('button', { name: 'یادآور', exact: true }).click();
  await page.getByRole('button', { name: /^بعداً/ }).click();
  await page.getByRole('button', { name: 'ثبت یادآور' }).click();
  await expect(page.getByText('یادآور تنظیم شد')).toBeVisible();
  await page.reload();
  await expect(row(page, 'پیگیری قرارداد').getByRole('img', { name: /یادآور فعال/ })).toBeVisible();
  await page.getByRole('button', { name: 'یادآور', exact: true }).click();
  await expect(page.getByRole('dialog', { name: 'یادآور فعال است' })).toContainText('بدون تکرار');
  await context.close();
});

test('a PDF attachment opens in the viewer', async () => {
  const { context, page } = await signedIn(MARYAM);
  await page.goto(mailUrl());
  // The demo report is older than the first page by now: search finds it.
  await page.getByRole('searchbox', { name: 'جستجو در پیام‌ها' }).fill('گزارش هفتگی پروژه');
  await row(page, 'پیوست شده است').click();
  await page.getByRole('article').getByRole('button', { name: /^گزارش-هفتگی\.pdf/ }).click();
  await expect(page.getByText('صفحه ۱ از ۱')).toBeVisible();
  await context.close();
});

test('a recipient saves a mail attachment into the drive folder "اسناد"', async () => {
  const notes = 'یادداشت‌ها.txt';
  const { context, page } = await signedIn(MARYAM);
  await page.goto(mailUrl());
  await page.getByRole('searchbox', { name: 'جستجو در پیام‌ها' }).fill('گزارش هفتگی پروژه');
  await row(page, 'پیوست شده است').click();
  await page.getByRole('article').getByRole('button', { name: `عملیات ${notes}` }).click();
  await page.getByRole('menuitem', { name: 'ذخیره در فضای من' }).click();

  const dialog = page.getByRole('dialog', { name: 'ذخیره در فضای من' });
  await dialog.getByRole('searchbox', { name: 'جستجوی پوشه' }).fill('اسناد');
  await dialog.getByRole('option', { name: 'فضای من / اسناد' }).click();
  await expect(dialog.getByRole('status', { name: 'پوشهٔ مقصد' })).toHaveText('فضای من / اسناد');
  await expect(dialog.getByRole('textbox', { name: `نام ${notes}` })).toHaveValue(notes);
  await dialog.getByRole('button', { name: 'ذخیره', exact: true }).click();
  await expect(page.getByText('فایل‌ها در فضای من ذخیره شدند')).toBeVisible();
  await expect(dialog).toHaveCount(0);

  const token = await tokenOf(MARYAM);
  const folder = (await api('GET', '/v1/drive/nodes?page=1&limit=100', token)).json.items.find((node: { name: string }) => node.name === 'اسناد');
  const inFolder = (await api('GET', `/v1/drive/nodes?page=1&limit=100&parentId=${folder.id}`, token)).json.items as { id: string; name: string }[];
  const saved = inFolder.find((node) => node.name === notes);
  expect(saved).toMatchObject({ kind: 'file', mimeType: 'text/plain' });
  const { url } = (await api('GET', `/v1/drive/nodes/${saved!.id}/url`, token)).json;
  expect(await page.evaluate(async (address) => (await fetch(address)).text(), url as string)).toBe('یادداشت‌های جلسه\nمرور برنامه و بودجه\n');
  await context.close();
});

test('HTML in a subject and a body stays inert', async () => {
  const hostile = '<img src=x onerror="window.__mailPwned=1">';
  await aliSends(`${hostile} دستور جلسه`, `<p>متن</p>${hostile}<script>window.__mailPwned=2</script>`);
  const { context, page } = await signedIn(MARYAM);
  await page.goto(mailUrl());
  await row(page, 'دستور جلسه').click();
  await expect(page.getByRole('article', { name: /دستور جلسه/ })).toContainText('متن');
  await expect(page.getByRole('heading', { name: /onerror/ })).toBeVisible();
  expect(await page.evaluate(() => (window as unknown as { __mailPwned?: number }).__mailPwned)).toBeUndefined();
  await context.close();
});

const b64 = (bytes: Uint8Array) => Buffer.from(bytes).toString('base64');
async function encrypt(plain: string, keyText: string): Promise<string> {
  const key = await webcrypto.subtle.importKey('raw', Buffer.from(keyText, 'base64'), 'AES-GCM', false, ['encrypt']);
  const iv = webcrypto.getRandomValues(new Uint8Array(12));
  const sealed = new Uint8Array(await webcrypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, new TextEncoder().encode(plain)));
  return JSON.stringify({ iv: b64(iv), ciphertext: b64(sealed) });
}

test('an encrypted body: the server keeps only {iv, ciphertext}; a wrong key and a tampered body fail, the right key opens it', async () => {
  const key = b64(webcrypto.getRandomValues(new Uint8Array(32)));
  const wrong = b64(webcrypto.getRandomValues(new Uint8Array(32)));
  const aliToken = await tokenOf(ALI);
  expect((await api('PUT', '/v1/me/encryption-key', aliToken, { encryptionPublicKey: key })).status).toBe(200);
  const body = await encrypt('<p>رمز ورود سامانه: <strong>کاج-۴۲</strong></p><img src=x onerror="window.__mailPwned=3">', key);
  const id = await aliSends('دسترسی سامانه', body, { isEncrypted: true });
  const stored = (await api('GET', `/v1/mail/messages/${id}`, await tokenOf(MARYAM))).json;
  expect(Object.keys(JSON.parse(stored.body)).sort()).toEqual(['ciphertext', 'iv']);
  expect(stored.body).not.toContain('کاج');

  const parts = JSON.parse(body) as { iv: string; ciphertext: string };
  const tampered = JSON.stringify({ ...parts, ciphertext: (parts.ciphertext[0] === 'A' ? 'B' : 'A') + parts.ciphertext.slice(1) });
  await aliSends('دسترسی سامانه (دستکاری شده)', tampered, { isEncrypted: true });

  const { context, page } = await signedIn(MARYAM);
  await page.goto(mailUrl());
  await expect(row(page, 'دسترسی سامانه').first()).toContainText('پیام رمزنگاری شده');

  const decrypt = async (subject: string, keyText: string) => {
    await row(page, subject).click();
    await page.getByRole('button', { name: 'رمزگشایی پیام' }).click();
    const dialog = page.getByRole('dialog', { name: 'رمزگشایی پیام' });
    await dialog.getByRole('button', { name: 'نمایش کلید' }).click();
    await dialog.getByRole('textbox', { name: 'کلید عمومی فرستنده *' }).fill(keyText);
    await dialog.getByRole('button', { name: 'رمزگشایی', exact: true }).click();
    return dialog;
  };
  const tamperedDialog = await decrypt('دسترسی سامانه (دستکاری شده)', key);
  await expect(tamperedDialog.getByRole('alert')).toHaveText('کلید نامعتبر است یا پیام تغییر کرده است');
  await page.keyboard.press('Escape');

  const exact = row(page, 'دسترسی سامانه').filter({ hasNotText: 'دستکاری' });
  await exact.click();
  await page.getByRole('button', { name: 'رمزگشایی پیام' }).click();
  const dialog = page.getByRole('dialog', { name: 'رمزگشایی پیام' });
  await dialog.getByRole('button', { name: 'نمایش کلید' }).click();
  await dialog.getByRole('textbox', { name: 'کلید عمومی فرستنده *' }).fill(wrong);
  await dialog.getByRole('button', { name: 'رمزگشایی', exact: true }).click();
  await expect(dialog.getByRole('alert')).toHaveText('کلید نامعتبر است یا پیام تغییر کرده است');
  // The card stays behind the dialog (which hides it from the accessibility tree while open).
  await expect(page.locator('.mail-encrypted-card')).toBeVisible();

  await dialog.getByRole('textbox', { name: 'کلید عمومی فرستنده *' }).fill(key);
  await dialog.getByRole('button', { name: 'رمزگشایی', exact: true }).click();
  await expect(page.getByText('کاج-۴۲')).toBeVisible();
  await expect(page.getByText('پیام رمزگشایی شد — محتوا فقط در مرورگر شما نمایش داده می‌شود')).toBeVisible();
  expect(await page.evaluate(() => (window as unknown as { __mailPwned?: number }).__mailPwned)).toBeUndefined();
  expect(page.url()).not.toContain(key.slice(0, 10));
  await page.getByRole('button', { name: 'قفل مجدد' }).click();
  await expect(page.getByText('کاج-۴۲')).toHaveCount(0);
  await expect(page.getByRole('heading', { name: 'پیام رمزنگاری شده' })).toBeVisible();
  await context.close();
});
