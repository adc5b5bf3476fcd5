import { expect, test, type Page } from '@playwright/test';
import { tenantRig } from '../support/tenant-rig';

// Writing mail in the browser against the devserver: a message to a person and a group with a
// copy, tags, an uploaded file, a drive PDF and a template; the draft's local copy across a
// reload and its "ذخیره و خروج"; two windows changing one draft; reply-all and an encrypted mail.
test.describe.configure({ mode: 'serial' });

const DOMAIN = 'alborz.localhost';
const ALI = 'user1@alborz.localhost';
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
  await picker.getByRole('button', { name: 'افزودن 1 فایل' }).click();
  await expect(picker).toHaveCount(0);
  const files = page.getByRole('list', { name: 'پیوستها' });
  await expect(files.getByRole('listitem')).toHaveCount(2);
  await expect(files).not.toContainText('در حال آپلود');

  await editor(page).click();
  await page.keyboard.type('سلام به همه،');
  await page.getByRole('button', { name: 'قالب' }).click();
  const templates = page.getByRole('dialog', { name: 'قالبهای آماده' });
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
  await page.getByPlaceholder('موضوع پیام...').fill('پیشنویس نیمه‌کاره');
  await page.getByRole('navigation', { name: 'دسترسی سریع' }).getByRole('button', { name: 'گفتگو' }).click();
  const dialog = page.getByRole('alertdialog', { name: 'تغییرات ذخیره نشده' });
  await expect(dialog).toBeVisible();
  await dialog.getByRole('button', { name: 'ذخیره و خروج' }).click();
  await expect(page).toHaveURL(/\/panel\/chat/);
  expect(Number((await api('GET', '/v1/mail/messages/counts', await tokenOf(ALI))).json.drafts)).toBe(drafts + 1);
  expect(await safetyCopyKeys(page)).toEqual([]);
  await context.close();
});
