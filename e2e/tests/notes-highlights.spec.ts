import { expect, test, type Page } from '@playwright/test';
import { signInWithPassword } from '../support/sign-in';
import { tenantRig } from '../support/tenant-rig';

// Sticky notes and highlights in the browser against the devserver: dragging a note, moving it
// by keyboard and saving it, posting it to chat and keeping the chat copy, highlights by group
// with inert content, and the screens in both themes and sizes.
test.describe.configure({ mode: 'serial' });

const DOMAIN = 'alborz.localhost';
const rig = tenantRig(DOMAIN);
const { api, tokenOf, signedIn } = rig;

const board = (page: Page) => page.getByRole('region', { name: 'بورد نوت‌ها' });
const card = (page: Page, title: string) => board(page).getByRole('article', { name: `نوت ${title}` });

async function openBoard(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'استیکی' }).first().click();
  await expect(card(page, 'کارهای این هفته')).toBeVisible();
}

test('a note dragged past the right edge stops there, is saved by one PATCH after the drag, and stays after a reload; keys move and resize it', async () => {
  const { context, page } = await signedIn(`admin@${DOMAIN}`);
  await openBoard(page);
  const note = card(page, 'کارهای این هفته');
  const noteId = await note.getAttribute('data-note-id');
  // Only this note's saves count: the board may also move a note that no longer fits back in.
  const patches: string[] = [];
  page.on('request', (request) => {
    if (request.method() === 'PATCH' && request.url().endsWith(`/v1/sticky-notes/${noteId}`)) patches.push(request.postData() ?? '');
  });
  // Grabbed by its title: the header's buttons do not start a drag.
  const start = (await note.locator('header').getByText('کارهای این هفته').boundingBox())!;
  const [x, y] = [start.x + start.width / 2, start.y + start.height / 2];
  await page.mouse.move(x, y);
  await page.mouse.down();
  for (let step = 1; step <= 10; step += 1) await page.mouse.move(x + step * 200, y + step * 5);
  expect(patches).toEqual([]);
  await page.mouse.up();

  const area = (await board(page).boundingBox())!;
  const placed = (await note.boundingBox())!;
  expect(Math.round(placed.x + placed.width)).toBe(Math.round(area.x + area.width));
  await expect.poll(() => patches.length, { timeout: 7_000 }).toBe(1);
  expect(JSON.parse(patches[0]!)).toEqual({ position: { x: Math.round(placed.x - area.x), y: Math.round(placed.y - area.y) } });

  await page.reload();
  await expect(note).toBeVisible();
  const after = (await note.boundingBox())!;
  expect(Math.round(after.x)).toBe(Math.round(placed.x));
  expect(Math.round(after.y)).toBe(Math.round(placed.y));
  expect(patches).toHaveLength(1);

  // By keyboard: two presses of ← and one of Alt+↑ go out together in the next round.
  await note.focus();
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('Alt+ArrowUp');
  await expect.poll(() => patches.length, { timeout: 7_000 }).toBe(2);
  expect(JSON.parse(patches[1]!)).toEqual({
    position: { x: Math.round(placed.x - area.x) - 20, y: Math.round(placed.y - area.y) },
    size: { width: Math.round(placed.width), height: Math.round(placed.height) - 10 },
  });
  await context.close();
});

test('a note posted to chat shows as a card to the other person, follows an edit, and is unlinked when the message is deleted', async () => {
  const admin = await signedIn(`admin@${DOMAIN}`);
  const reader = await signedIn(`user1@${DOMAIN}`);
  const adminToken = await tokenOf(`admin@${DOMAIN}`);
  const conversations = (await api('GET', '/v1/chat/conversations?limit=100', adminToken)).json.items as { id: string; name: string | null }[];
  const team = conversations.find((conversation) => conversation.name === 'تیم آلبرز')!;

  const page = admin.page;
  await openBoard(page);
  const note = card(page, 'ایده‌های جلسهٔ بعد');
  await note.hover();
  await note.getByRole('button', { name: 'ارسال به گفتگو' }).click();
  const dock = page.getByRole('dialog', { name: 'ارسال نوت به گفتگو' });
  await expect(dock.getByText('برای ارسال وارد یک گفتگو شوید')).toBeVisible();
  await expect(dock.getByRole('button', { name: 'ارسال', exact: true })).toBeDisabled();
  await page.getByRole('navigation', { name: 'گفتگوها' }).getByRole('link', { name: /تیم آلبرز/ }).click();
  await expect(dock.getByText('ارسال به: تیم آلبرز')).toBeVisible();
  await dock.getByRole('button', { name: 'ارسال', exact: true }).click();
  await expect(page.getByText('نوت به گفتگو ارسال شد')).toBeVisible();

  await reader.page.goto(`${rig.devserver().tenantOrigin(DOMAIN)}/panel/chat/${team.id}`);
  await expect(reader.page.getByRole('group', { name: 'نوت ایده‌های جلسهٔ بعد' })).toBeVisible();
  await expect(reader.page.getByRole('navigation', { name: 'گفتگوها' }).getByRole('img', { name: 'یادداشت' })).toBeVisible();
  await reader.page.screenshot({ path: test.info().outputPath('chat-card.png') });

  const linked = async () => ((await api('GET', '/v1/sticky-notes', adminToken)).json.items as { title: string | null; body: string; chatLinkedMessageId: string | null }[]).find((item) => item.body.includes('ایده‌های جلسهٔ بعد'))!;
  await expect.poll(async () => (await linked()).chatLinkedMessageId).not.toBeNull();

  await openBoard(page);
  await note.click({ button: 'right', position: { x: 60, y: 10 } });
  await page.getByRole('menuitem', { name: 'تغییر نام' }).click();
  await page.getByRole('dialog', { name: 'تغییر نام نوت' }).getByLabel('عنوان نوت').fill('جلسهٔ فردا');
  await page.getByRole('button', { name: 'ذخیره' }).click();
  const renamed = card(page, 'جلسهٔ فردا');
  await renamed.hover();
  await renamed.getByRole('button', { name: 'بروزرسانی محتوای چت' }).click();
  await expect(page.getByText('محتوای گفتگو بروز شد')).toBeVisible();
  await expect(reader.page.getByRole('group', { name: 'نوت جلسهٔ فردا' })).toBeVisible();

  const messageId = (await linked()).chatLinkedMessageId!;
  expect((await api('DELETE', `/v1/chat/messages/${messageId}`, adminToken)).status).toBe(204);
  await expect(reader.page.getByRole('group', { name: 'نوت جلسهٔ فردا' })).toHaveCount(0);
  await expect.poll(async () => (await linked()).chatLinkedMessageId).toBeNull();
  await expect(renamed.getByRole('button', { name: 'بروزرسانی محتوای چت' })).toHaveCount(0);
  await admin.context.close();
  await reader.context.close();
});

test('a highlight is read by its group only, with hostile markup inert, and its administration is for administrators', async () => {
  const adminToken = await tokenOf(`admin@${DOMAIN}`);
  const userToken = await tokenOf(`user1@${DOMAIN}`);
  const [announcements] = (await api('GET', '/v1/admin/highlights', adminToken)).json.items as { id: string; name: string }[];
  const hostile = await api('POST', `/v1/admin/highlights/${announcements!.id}/pages`, adminToken, {
    title: 'صفحهٔ آزمایشی',
    content: '<p>متن امن</p><img src="x" onerror="window.__pwned = true">',
    contentFormat: 'html',
    sortOrder: 0,
    isActive: true,
  });
  expect(hostile.status).toBe(201);
  expect((await api('POST', '/v1/admin/highlights', userToken, { name: 'نفوذ' })).status).toBe(403);

  const member = await signedIn(`user1@${DOMAIN}`);
  await member.page.getByRole('button', { name: 'هایلایت‌ها' }).first().click();
  const side = member.page.getByRole('navigation', { name: 'هایلایت‌ها' });
  await expect(side.getByRole('button', { name: 'اعلانات' })).toBeVisible();
  await expect(side.getByRole('button', { name: 'منابع انسانی' })).toHaveCount(0);
  await expect(member.page.getByRole('heading', { name: 'هایلایتی انتخاب نشده' })).toBeVisible();
  await side.getByRole('button', { name: 'اعلانات' }).click();
  await member.page.getByRole('navigation', { name: 'صفحات اعلانات' }).getByRole('button', { name: 'صفحهٔ آزمایشی' }).click();
  await expect(member.page.getByText('متن امن')).toBeVisible();
  await expect(member.page.locator('.highlight-content img')).toHaveCount(1);
  expect(await member.page.evaluate(() => (window as { __pwned?: boolean }).__pwned)).toBeUndefined();
  await expect(member.page.locator('.highlight-content img')).not.toHaveAttribute('onerror', /.*/);
  await member.page.goto(`${rig.devserver().tenantOrigin(DOMAIN)}/account/highlights`);
  await expect(member.page).toHaveURL(/\/404$/);
  await member.context.close();

  const outsider = await signedIn(`user4@${DOMAIN}`);
  await outsider.page.getByRole('button', { name: 'هایلایت‌ها' }).first().click();
  await expect(outsider.page.getByRole('heading', { name: 'هیچ هایلایتی وجود ندارد' })).toBeVisible();
  await outsider.context.close();

  const signedOut = await rig.browser().newContext({ locale: 'fa-IR' });
  const page = await signedOut.newPage();
  await page.goto(`${rig.devserver().tenantOrigin(DOMAIN)}/sticky-note`);
  await expect(page).toHaveURL(/\/auth\/login\/psw/);
  await signedOut.close();
});

test('the board, the highlights and their administration in both themes and sizes', async () => {
  for (const colorScheme of ['light', 'dark'] as const) {
    for (const viewport of [
      { width: 1366, height: 820 },
      { width: 800, height: 700 },
    ]) {
      const context = await rig.browser().newContext({ locale: 'fa-IR', colorScheme, viewport });
      const page = await context.newPage();
      await page.goto(`${rig.devserver().tenantOrigin(DOMAIN)}/panel`);
      await signInWithPassword(page, `admin@${DOMAIN}`);
      await expect(page).toHaveURL(/\/panel\/chat/);
      await page.goto(`${rig.devserver().tenantOrigin(DOMAIN)}/panel/sticky-note`);
      await expect(card(page, 'کارهای این هفته')).toBeVisible();
      const name = `${colorScheme}-${viewport.width}x${viewport.height}`;
      await page.screenshot({ path: test.info().outputPath(`board-${name}.png`) });
      await page.goto(`${rig.devserver().tenantOrigin(DOMAIN)}/panel/highlights`);
      await expect(page.getByRole('heading', { name: 'هایلایتی انتخاب نشده' })).toBeVisible();
      await page.screenshot({ path: test.info().outputPath(`highlights-${name}.png`) });
      await page.goto(`${rig.devserver().tenantOrigin(DOMAIN)}/account/highlights`);
      await expect(page.getByRole('table', { name: 'هایلایت‌ها' })).toBeVisible();
      await page.screenshot({ path: test.info().outputPath(`admin-${name}.png`) });
      await context.close();
    }
  }
});
