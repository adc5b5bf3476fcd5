import { expect, test, type Page } from '@playwright/test';
import { tenantRig } from '../support/tenant-rig';

// Sticky notes keep what a person did: text typed just before leaving the board (another module,
// a reload) reaches the server, a save the server refuses stays on screen with its reason, and
// opening the board alone leaves nothing to ask about.

const DOMAIN = 'alborz.localhost';
const { api, tokenOf, signedIn } = tenantRig(DOMAIN);
const RICH_NOTE = 'ایده‌های جلسهٔ بعد';
const TODO_NOTE = 'کارهای این هفته';

const board = (page: Page) => page.getByRole('region', { name: 'بورد نوت‌ها' });
const card = (page: Page, title: string) => board(page).getByRole('article', { name: `نوت ${title}` });

async function openBoard(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'استیکی' }).first().click();
  await expect(card(page, TODO_NOTE)).toBeVisible();
}

async function serverNotes(): Promise<{ id: string; title: string | null; body: string }[]> {
  const token = await tokenOf(`admin@${DOMAIN}`);
  return (await api('GET', '/v1/sticky-notes?page=1&limit=100', token)).json.items;
}

const leaveBy: { name: string; leave(page: Page): Promise<void> }[] = [
  { name: 'switching to another module', leave: (page) => page.getByRole('button', { name: 'تقویم' }).first().click() },
  {
    name: 'reloading the page',
    async leave(page) {
      // Leaving with unsaved text asks first; the person confirms.
      page.once('dialog', (dialog) => void dialog.accept());
      await page.reload();
    },
  },
];

for (const { name, leave } of leaveBy) {
  test(`text typed into a note and left at once by ${name} reaches the server`, async () => {
    const { context, page } = await signedIn(`admin@${DOMAIN}`);
    await openBoard(page);
    const text = card(page, RICH_NOTE).getByRole('textbox', { name: `متن نوت ${RICH_NOTE}` });
    await text.click();
    await page.keyboard.press('End');
    const typed = ` نوشته پیش از ترک ${name}`;
    await page.keyboard.type(typed);
    // Well inside the editor's 400 ms hand-over: the board goes before the editor has handed the text on.
    await leave(page);
    await expect.poll(async () => (await serverNotes()).some((note) => note.body.includes(typed.trim())), { timeout: 10_000 }).toBe(true);
    await context.close();
  });
}

test('a title the server refuses stays on the card with the reason until it is fixed', async () => {
  const { context, page } = await signedIn(`admin@${DOMAIN}`);
  await openBoard(page);
  // The field stops at the server's 500 characters; an answer like the server's for a longer one is forced here.
  await page.route('**/v1/sticky-notes/*', (route) =>
    route.request().method() === 'PATCH'
      ? route.fulfill({
          status: 422,
          contentType: 'application/problem+json',
          body: JSON.stringify({
            type: 'about:blank',
            title: 'Unprocessable',
            status: 422,
            code: 'VALIDATION_FAILED',
            detail: 'The request body is not valid.',
            errors: [{ pointer: '/title', detail: 'must be at most 500 characters' }],
          }),
        })
      : route.fallback(),
  );
  const side = page.getByRole('list', { name: 'نوت‌ها' });
  await side.getByRole('button', { name: RICH_NOTE }).first().dblclick();
  const field = side.getByRole('textbox', { name: 'عنوان نوت' });
  await expect(field).toHaveAttribute('maxlength', '500');
  await field.fill('عنوان ردشده');
  await field.press('Enter');

  const refused = card(page, 'عنوان ردشده');
  await expect(refused.getByRole('alert')).toHaveText(/تغییر این نوت ذخیره نشد: عنوان نوت حداکثر ۵۰۰ نویسه است\./, { timeout: 10_000 });
  // Still on screen as typed, and leaving asks about it.
  await expect(refused.locator('header')).toContainText('عنوان ردشده');

  await page.unroute('**/v1/sticky-notes/*');
  await side.getByRole('button', { name: 'عنوان ردشده' }).first().dblclick();
  await field.fill('عنوان پذیرفته');
  await field.press('Enter');
  await expect(card(page, 'عنوان پذیرفته').getByRole('alert')).toHaveCount(0);
  await expect.poll(async () => (await serverNotes()).some((note) => note.title === 'عنوان پذیرفته'), { timeout: 10_000 }).toBe(true);
  await context.close();
});

test('opening the board and leaving it untouched saves nothing and asks nothing', async () => {
  const { context, page } = await signedIn(`admin@${DOMAIN}`);
  const patches: string[] = [];
  page.on('request', (request) => {
    if (request.method() === 'PATCH' && request.url().includes('/v1/sticky-notes/')) patches.push(request.url());
  });
  await openBoard(page);
  let asked = false;
  page.on('dialog', (dialog) => {
    asked = true;
    void dialog.accept();
  });
  await page.reload();
  await expect(card(page, TODO_NOTE)).toBeVisible();
  expect(asked).toBe(false);
  expect(patches).toEqual([]);
  await context.close();
});
