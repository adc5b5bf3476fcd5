import { expect, test, type Browser, type Page } from '@playwright/test';
import { launchChromium } from '../support/browser';
import { startDevserver, type Devserver } from '../support/devserver';
import { expectPanel, signInWithPassword } from '../support/sign-in';
import { tenantApi } from '../support/tenant-api';

// The conversation tools in the browser environment: a new group, its details, pins,
// forwarding a selection and searching inside a conversation.
test.describe.configure({ mode: 'serial' });

const ALBORZ = 'alborz.localhost';
let devserver: Devserver;
let browser: Browser;
let page: Page;
let token: string;

const api = tenantApi(() => devserver, ALBORZ);

async function conversationNamed(name: string): Promise<{ id: string; memberCount: number; membership: { isArchived: boolean } }> {
  const answer = await api('GET', '/v1/chat/conversations?limit=100', token);
  return answer.json.items.find((item: { name: string | null }) => item.name === name);
}

const messageOf = (text: string | RegExp) => page.getByRole('article', { name: /^پیام / }).filter({ hasText: text });

/** Message tools show while the pointer is over the message. */
async function messageTool(text: string, tool: string): Promise<void> {
  await messageOf(text).hover();
  await messageOf(text).getByRole('button', { name: tool, exact: true }).click();
}

async function send(text: string): Promise<void> {
  await page.getByRole('textbox', { name: 'متن پیام' }).fill(text);
  await page.getByRole('textbox', { name: 'متن پیام' }).press('Enter');
  await expect(messageOf(text).getByLabel('ارسال شده')).toBeVisible();
}

test.beforeAll(async () => {
  devserver = await startDevserver();
  browser = await launchChromium(devserver.spki);
  token = (await api('POST', '/v1/auth/login', null, { email: 'user1@alborz.localhost', password: 'braxo-demo' })).json.accessToken;
  const context = await browser.newContext({ locale: 'fa-IR' });
  page = await context.newPage();
  await page.goto(`${devserver.tenantOrigin(ALBORZ)}/panel`);
  await signInWithPassword(page, 'user1@alborz.localhost');
  await expectPanel(page);
});

test.afterAll(async () => {
  await browser?.close();
  await devserver?.stop();
});

test('creates a group with three colleagues and renames it', async () => {
  await page.getByRole('button', { name: 'مکالمه جدید' }).click();
  const wizard = page.getByRole('dialog', { name: 'مکالمه جدید' });
  await wizard.getByRole('radio', { name: /گروه/ }).click();
  for (const name of ['مریم حسینی', 'رضا کریمی', 'زهرا محمدی']) await wizard.getByRole('option', { name }).click();
  await wizard.getByRole('button', { name: 'بعدی' }).click();
  await wizard.getByLabel('نام').fill('تیم آزمون');
  await wizard.getByRole('button', { name: 'ایجاد' }).click();
  await expect(page.getByRole('heading', { name: 'تیم آزمون' })).toBeVisible();
  expect((await conversationNamed('تیم آزمون')).memberCount).toBe(4);

  await page.getByRole('button', { name: 'بیشتر' }).click();
  const info = page.getByRole('complementary', { name: 'اطلاعات مکالمه' });
  await expect(info.getByRole('listitem').filter({ hasText: 'مریم حسینی' })).toBeVisible();
  await info.getByRole('button', { name: 'ویرایش اطلاعات' }).click();
  await info.getByLabel('نام').fill('تیم آزمون تازه');
  await info.getByRole('button', { name: 'ذخیره تغییرات' }).click();
  await expect(page.getByRole('heading', { name: 'تیم آزمون تازه', level: 2 })).toBeVisible();
  await expect(page.getByRole('navigation', { name: 'گفتگوها' }).getByRole('link').filter({ hasText: 'تیم آزمون تازه' })).toBeVisible();
  expect(await conversationNamed('تیم آزمون تازه')).toBeTruthy();
  await info.getByRole('button', { name: 'بستن' }).click();
});

test('pins a message and unpins it from the list of pins', async () => {
  await send('صورت‌جلسه را اینجا نگه داریم');
  await messageTool('صورت‌جلسه را اینجا نگه داریم', 'پین');
  const bar = page.getByRole('region', { name: 'پیام‌های سنجاق‌شده' });
  await expect(bar.getByRole('button', { name: /پیام سنجاق‌شده/ })).toContainText('صورت‌جلسه را اینجا نگه داریم');
  const { id } = await conversationNamed('تیم آزمون تازه');
  await expect.poll(async () => (await api('GET', `/v1/chat/conversations/${id}/pins`, token)).json.items.length).toBe(1);

  await bar.getByRole('button', { name: 'همه پیام‌های سنجاق‌شده' }).click();
  const panel = page.getByRole('complementary', { name: 'فهرست پیام‌های سنجاق‌شده این مکالمه' });
  await expect(panel.getByRole('heading', { name: '1 پیام سنجاق‌شده' })).toBeVisible();
  await panel.getByRole('button', { name: 'برداشتن سنجاق' }).click();
  await expect(bar).toBeHidden();
  await expect.poll(async () => (await api('GET', `/v1/chat/conversations/${id}/pins`, token)).json.items.length).toBe(0);
  await panel.getByRole('button', { name: 'بستن' }).click();
});

test('forwards two selected messages to another conversation', async () => {
  await send('فهرست خرید: کاغذ');
  await send('فهرست خرید: جوهر');
  await messageTool('فهرست خرید: کاغذ', 'انتخاب');
  await messageTool('فهرست خرید: جوهر', 'انتخاب');
  const selection = page.getByRole('toolbar', { name: 'پیام‌های انتخاب‌شده' });
  await expect(selection).toContainText('2 پیام انتخاب شد');
  await expect(page.getByRole('textbox', { name: 'متن پیام' })).toBeHidden();
  await selection.getByRole('button', { name: 'هدایت' }).click();
  const dialog = page.getByRole('dialog', { name: 'هدایت پیام' });
  await dialog.getByRole('option', { name: 'تیم آلبرز' }).click();
  await dialog.getByRole('button', { name: 'فرستادن به ۱ گفتگو' }).click();
  await expect(page.getByText('پیام‌ها فرستاده شد')).toBeVisible();
  await expect(page.getByRole('textbox', { name: 'متن پیام' })).toBeVisible();

  const team = await conversationNamed('تیم آلبرز');
  const newest = (await api('GET', `/v1/chat/conversations/${team.id}/messages?limit=2`, token)).json.items.reverse();
  expect(newest.map((message: { content: string; forwardedFrom: { name: string } }) => [message.content, message.forwardedFrom.name])).toEqual([
    ['<p>فهرست خرید: کاغذ</p>', 'تیم آزمون تازه'],
    ['<p>فهرست خرید: جوهر</p>', 'تیم آزمون تازه'],
  ]);
  await page.getByRole('navigation', { name: 'گفتگوها' }).getByRole('link').filter({ hasText: 'تیم آلبرز' }).click();
  await expect(messageOf('فهرست خرید: جوهر').getByText('هدایت‌شده از علی رضایی')).toBeVisible();

  // Saving a selection puts a copy into the saved-messages conversation, made on first use.
  await messageTool('فهرست خرید: جوهر', 'انتخاب');
  await page.getByRole('toolbar', { name: 'پیام‌های انتخاب‌شده' }).getByRole('button', { name: 'ذخیره' }).click();
  await expect(page.getByText('در پیام‌های ذخیره‌شده ذخیره شد')).toBeVisible();
  await page.getByRole('navigation', { name: 'گفتگوها' }).getByRole('link').filter({ hasText: 'پیام‌های ذخیره‌شده' }).click();
  await expect(messageOf('فهرست خرید: جوهر')).toBeVisible();
});

test('searches inside a conversation and steps to an older match that was not loaded', async () => {
  const { id } = await conversationNamed('تیم آزمون تازه');
  await api('POST', `/v1/chat/conversations/${id}/messages`, token, { content: '<p>رمز انبار: کهربا</p>' });
  for (let n = 1; n <= 60; n += 1) {
    const content = n === 55 ? `<p>گزارش روزانه ${n}، کهربا رسید</p>` : `<p>گزارش روزانه ${n}</p>`;
    await api('POST', `/v1/chat/conversations/${id}/messages`, token, { content });
  }
  await page.getByRole('navigation', { name: 'گفتگوها' }).getByRole('link').filter({ hasText: 'تیم آزمون تازه' }).click();
  await expect(messageOf('گزارش روزانه 60')).toBeVisible();
  await expect(messageOf('رمز انبار: کهربا')).toHaveCount(0);

  await page.getByRole('button', { name: 'جستجو', exact: true }).click();
  const field = page.getByRole('searchbox', { name: 'جستجو در پیام‌ها' });
  await expect(field).toBeFocused();
  await field.fill('کهربا');
  const counter = page.getByRole('search').getByRole('status');
  await expect(counter).toHaveText('۱/۲');
  const currentMatch = page.locator('.chat-row-search-match');
  await expect(currentMatch).toContainText('گزارش روزانه 55، کهربا رسید');
  await expect(currentMatch.locator('mark')).toHaveText('کهربا');
  await field.press('Enter');
  await expect(counter).toHaveText('۲/۲');
  await expect(currentMatch).toContainText('رمز انبار: کهربا');
  await expect(currentMatch.locator('mark')).toHaveText('کهربا');
  await field.press('Shift+Enter');
  await expect(counter).toHaveText('۱/۲');
  await field.press('Escape');
  await expect(page.getByRole('search')).toBeHidden();
  await expect(page.locator('mark.chat-search-mark')).toHaveCount(0);
});

test('the sidebar finds people, and its menu mutes and archives a conversation', async () => {
  const sidebar = page.getByRole('navigation', { name: 'گفتگوها' });
  await page.getByRole('searchbox', { name: 'جستجوی گفتگو' }).fill('زهرا');
  const people = sidebar.getByRole('region', { name: 'افراد' });
  await people.getByRole('button', { name: /زهرا محمدی/ }).click();
  await expect(page.getByRole('heading', { name: 'زهرا محمدی', level: 2 })).toBeVisible();
  await expect(page.getByRole('searchbox', { name: 'جستجوی گفتگو' })).toHaveValue('');
  // Now that a direct conversation exists, searching lists it and not the person.
  await page.getByRole('searchbox', { name: 'جستجوی گفتگو' }).fill('زهرا');
  await expect(sidebar.getByRole('link').filter({ hasText: 'زهرا محمدی' })).toBeVisible();
  await expect(people.getByText('کاربری یافت نشد')).toBeVisible();
  await page.getByRole('searchbox', { name: 'جستجوی گفتگو' }).fill('');

  const teamRow = sidebar.getByRole('listitem').filter({ hasText: 'تیم آلبرز' });
  await teamRow.getByRole('button', { name: 'گزینه‌های تیم آلبرز' }).click();
  await page.getByRole('menuitem', { name: 'بی‌صدا کردن' }).click();
  await page.getByRole('menuitem', { name: 'یک ساعت' }).click();
  await expect(page.getByText('اعلان‌های مکالمه بی‌صدا شد')).toBeVisible();
  await expect(teamRow.getByLabel('اعلان‌های مکالمه بی‌صدا است')).toBeVisible();

  await teamRow.getByRole('button', { name: 'گزینه‌های تیم آلبرز' }).click();
  await page.getByRole('menuitem', { name: 'بایگانی کردن' }).click();
  await expect(page.getByText('مکالمه بایگانی شد')).toBeVisible();
  await expect(teamRow).toBeHidden();
  await page.getByRole('tab', { name: 'بایگانی' }).click();
  await expect(sidebar.getByRole('link').filter({ hasText: 'تیم آلبرز' })).toBeVisible();
  const team = await conversationNamed('تیم آلبرز');
  expect(team.membership.isArchived).toBe(true);
  await page.getByRole('tab', { name: 'همه' }).click();
});
