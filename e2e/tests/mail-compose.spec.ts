import { webcrypto } from 'node:crypto';
import { expect, test, type Page } from '@playwright/test';
import { tenantRig } from '../support/tenant-rig';

// Writing mail in the browser against the devserver: a message to a person and a group with a
// copy, tags, an uploaded file, a drive PDF and a template; the draft's local copy across a
// reload and its "ذخیره و خروج"; two windows changing one draft; reply-all and an encrypted mail.
test.describe.configure({ mode: 'serial' });

const DOMAIN = 'alborz.localhost';
const ALI = 'user1@alborz.localhost';
const MARYAM = 'user2@alborz.localhost';
const { api, tokenOf, signedIn, devserver } = tenantRig(DOMAIN);

const origin = () => devserver().tenantOrigin(DOMAIN);
const editor = (page: Page) => page.getByRole('textbox', { name: 'محتوای پیام' });
const safetyCopyKeys = (page: Page) =>
  page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('braxo-desk.compose-draft-fallback.')));

async function pick(page: Page, field: string, search: string, option: string) {
  const box = page.getByRole('combobox', { name: field });
  await box.fill(search);
  await page.getByRole('listbox', { name: field }).getByRole('button', { name: option }).click();
}

test('a mail to a person and a group with a copy, tags, an upload, a drive PDF and a template reaches every member with its files', async () => {
  const { context, page } = await signedIn(ALI);
  await page.goto(`${origin()}/panel/compose`);
  await expect(page.getByRole('heading', { name: 'ایجاد پیام جدید' })).toBeVisible();

  await page.getByPlaceholder('موضوع پیام...').fill('گزارش هفتگی تیم');
  await pick(page, 'به (الزامی)', 'مریم', 'مریم حسینی');
  await pick(page, 'به (الزامی)', 'تیم', 'تیم فنی');
  // A choice in one field is not offered in the others.
  await page.getByRole('combobox', { name: 'رونوشت (CC)' }).fill('مریم');
  await expect(page.getByRole('listbox', { name: 'رونوشت (CC)' })).toContainText('موردی یافت نشد');
  await pick(page, 'رونوشت (CC)', 'زهرا', 'زهرا محمدی');
  await page.getByPlaceholder('برچسب را وارد کنید و Enter بزنید...').fill('گزارش');
  await page.keyboard.press('Enter');

  await page.getByLabel('آپلود فایل', { exact: true }).setInputFiles({ name: 'برنامه.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4 plan') });
  await page.getByRole('button', { name: 'انتخاب از فضای من' }).click();
  const picker = page.getByRole('dialog', { name: 'انتخاب از فضای من' });
  await picker.getByRole('button', { name: /اسناد/ }).click();
  await picker.getByRole('checkbox', { name: 'راهنما.pdf' }).check();
  await picker.getByRole('button', { name: 'افزودن ۱ فایل' }).click();
  await expect(picker).toHaveCount(0);
  const files = page.getByRole('list', { name: 'پیوست‌ها' });
  await expect(files.getByRole('listitem')).toHaveCount(2);
  await expect(files).not.toContainText('در حال آپلود');

  await editor(page).click();
  await page.keyboard.type('سلام به همه،');
  await page.getByRole('button', { name: 'قالب' }).click();
  const templates = page.getByRole('dialog', { name: 'قالب‌های آماده' });
  await templates.getByRole('listitem').filter({ hasText: 'گزارش هفتگی' }).getByRole('button', { name: 'انتخاب قالب' }).click();
  await expect(page.getByText('قالب "گزارش هفتگی" با موفقیت اضافه شد')).toBeVisible();
  await expect(editor(page)).toContainText('کارهای انجام‌شده');

  await page.getByRole('button', { name: 'ارسال', exact: true }).click();
  await expect(page.getByText('پیام با موفقیت ارسال شد')).toBeVisible();
  await expect(page).toHaveURL(/\/panel\/messages/);
  expect(await safetyCopyKeys(page)).toEqual([]);

  for (const member of ['admin', 'user2', 'user3', 'user4']) {
    const token = await tokenOf(`${member}@${DOMAIN}`);
    const inbox = (await api('GET', `/v1/mail/messages?mailbox=inbox&search=${encodeURIComponent('گزارش هفتگی تیم')}`, token)).json.items;
    expect(inbox, member).toHaveLength(1);
    const full = (await api('GET', `/v1/mail/messages/${inbox[0].id}`, token)).json;
    expect(full.attachments.map((a: { fileName: string }) => a.fileName).sort(), member).toEqual(['برنامه.pdf', 'راهنما.pdf']);
    expect(full.body).toContain('سلام به همه،');
    expect(full.tags.map((tag: { name: string }) => tag.name)).toEqual(['گزارش']);
  }
  await context.close();
});

test('the typed text survives a reload; leaving by the rail asks, and "ذخیره و خروج" adds a draft', async () => {
  const { context, page } = await signedIn(ALI);
  await page.goto(`${origin()}/panel/compose`);
  await editor(page).click();
  await page.keyboard.type('متنی که نباید گم شود');
  await expect.poll(() => safetyCopyKeys(page)).toHaveLength(1);
  await page.reload();
  await expect(editor(page)).toContainText('متنی که نباید گم شود');

  const drafts = Number((await api('GET', '/v1/mail/messages/counts', await tokenOf(ALI))).json.drafts);
  await page.getByPlaceholder('موضوع پیام...').fill('پیش‌نویس نیمه‌کاره');
  await page.getByRole('navigation', { name: 'دسترسی سریع' }).getByRole('button', { name: 'گفتگو' }).click();
  const dialog = page.getByRole('alertdialog', { name: 'تغییرات ذخیره نشده' });
  await expect(dialog).toBeVisible();
  await dialog.getByRole('button', { name: 'ذخیره و خروج' }).click();
  await expect(page).toHaveURL(/\/panel\/chat/);
  expect(Number((await api('GET', '/v1/mail/messages/counts', await tokenOf(ALI))).json.drafts)).toBe(drafts + 1);
  expect(await safetyCopyKeys(page)).toEqual([]);
  await context.close();
});

test('the same draft changed in two windows: the second gets the conflict banner and keeps its text', async () => {
  const token = await tokenOf(ALI);
  const draft = (await api('POST', '/v1/mail/drafts', token, { subject: 'پیش‌نویس مشترک', body: '<p>آغاز</p>', to: [], cc: [], bcc: [], tags: [], attachmentIds: [] })).json;
  const first = await signedIn(ALI);
  const second = await signedIn(ALI);
  for (const { page } of [first, second]) {
    await page.goto(`${origin()}/panel/messages?type=draft&id=${draft.id}`);
    await expect(page.getByRole('heading', { name: 'ویرایش پیش‌نویس' })).toBeVisible();
    await expect(editor(page)).toContainText('آغاز');
  }
  const saveAndLeave = async (page: Page, text: string) => {
    await editor(page).click();
    await page.keyboard.press('End');
    await page.keyboard.type(text);
    await page.getByRole('navigation', { name: 'صندوق‌های پیام' }).getByRole('link', { name: 'ارسال‌شده' }).click();
    await page.getByRole('alertdialog', { name: 'تغییرات ذخیره نشده' }).getByRole('button', { name: 'ذخیره و خروج' }).click();
  };
  await saveAndLeave(first.page, ' از پنجره اول');
  await expect(first.page).toHaveURL(/type=sent/);

  await saveAndLeave(second.page, ' از پنجره دوم');
  await expect(second.page.getByText('خطا در ذخیره پیش‌نویس')).toBeVisible();
  await second.page.getByRole('alertdialog', { name: 'تغییرات ذخیره نشده' }).getByRole('button', { name: 'انصراف' }).click();
  await expect(second.page.getByRole('alert').filter({ hasText: 'نسخه پیش‌نویس با سرور مطابقت ندارد.' })).toBeVisible();
  await expect(editor(second.page)).toContainText('آغاز از پنجره دوم');
  expect((await api('GET', `/v1/mail/messages/${draft.id}`, token)).json.body).toContain('از پنجره اول');
  await first.context.close();
  await second.context.close();
});

test('reply-all goes to the sender with a copy to the others, titled "Re: " once, and its encrypted body opens with the key', async () => {
  const people = Object.fromEntries(
    ((await api('GET', '/v1/users?page=1&limit=100', await tokenOf(ALI))).json.items as { id: string; fullName: string }[]).map((u) => [u.fullName, u.id]),
  );
  const sent = await api('POST', '/v1/mail/messages', await tokenOf(ALI), {
    subject: 'Re: جلسه بودجه',
    body: '<p>نظر شما؟</p>',
    to: [people['مریم حسینی'], people['سارا احمدی']],
    cc: [people['رضا کریمی']],
  });
  expect(sent.status).toBe(201);
  const key = Buffer.from(webcrypto.getRandomValues(new Uint8Array(32))).toString('base64');

  const maryam = await signedIn(MARYAM);
  await maryam.page.goto(`${origin()}/panel/messages?type=inbox&id=${sent.json.id}`);
  await maryam.page.getByRole('button', { name: 'پاسخ به همه' }).click();
  const reply = maryam.page.getByRole('region', { name: 'پاسخ به همه' });
  const chips = (field: string) => reply.locator('.compose-recipients').filter({ hasText: field }).locator('.compose-chip');
  await expect(chips('به')).toHaveText(['علی رضایی']);
  await expect(chips('رونوشت (CC)')).toHaveText(['سارا احمدی', 'رضا کریمی']);
  await reply.getByRole('textbox', { name: 'متن پاسخ' }).click();
  await maryam.page.keyboard.type('موافقم، رمزنگاری شده');
  await reply.getByRole('switch', { name: 'رمزنگاری پاسخ' }).check();
  await reply.getByPlaceholder('کلید خصوصی (Base64) را اینجا وارد یا جایگذاری کنید...').fill(key);
  await expect(reply.getByText('کلید معتبر است — پاسخ رمزنگاری خواهد شد')).toBeVisible();
  await reply.getByRole('button', { name: 'ارسال رمزنگاری شده' }).click();
  await expect(maryam.page.getByText('پاسخ رمزنگاری شده با موفقیت ارسال شد')).toBeVisible();

  const ali = await signedIn(ALI);
  const aliToken = await tokenOf(ALI);
  const answer = (await api('GET', `/v1/mail/messages?mailbox=inbox&search=${encodeURIComponent('جلسه بودجه')}`, aliToken)).json.items.find(
    (m: { sender: { id: string } }) => m.sender.id === people['مریم حسینی'],
  );
  const full = (await api('GET', `/v1/mail/messages/${answer.id}`, aliToken)).json;
  expect(full.subject).toBe('Re: جلسه بودجه');
  expect(full.isEncrypted).toBe(true);
  expect(full.recipients.map((r: { user: { fullName: string }; recipientType: string }) => [r.user.fullName, r.recipientType])).toEqual([
    ['علی رضایی', 'to'],
    ['سارا احمدی', 'cc'],
    ['رضا کریمی', 'cc'],
  ]);
  await ali.page.goto(`${origin()}/panel/messages?type=inbox&id=${answer.id}`);
  await ali.page.getByRole('button', { name: 'رمزگشایی پیام' }).click();
  const dialog = ali.page.getByRole('dialog', { name: 'رمزگشایی پیام' });
  await dialog.getByRole('button', { name: 'نمایش کلید' }).click();
  await dialog.getByRole('textbox', { name: 'کلید عمومی فرستنده *' }).fill(key);
  await dialog.getByRole('button', { name: 'رمزگشایی', exact: true }).click();
  await expect(ali.page.getByText('موافقم، رمزنگاری شده')).toBeVisible();
  await ali.context.close();
  await maryam.context.close();
});
