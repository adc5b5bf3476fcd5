import { expect, test, type Page, type Route } from '@playwright/test';
import { tenantRig } from '../support/tenant-rig';

// Whiteboards in the browser against the devserver: a board drawn in one context opens with the
// same elements in another and shows its preview in the grid; edits made offline, and an edit
// made while a push is held at the server's door, all reach the server.

const DOMAIN = 'alborz.localhost';
const rig = tenantRig(DOMAIN);
const { api, tokenOf, signedIn } = rig;

interface LocalRecord {
  content: string;
  dirty: boolean;
  thumbnailDataUrl?: string;
}

/** The board's record in the page's local database, or null. */
function localRecord(page: Page, id: string): Promise<LocalRecord | null> {
  return page.evaluate(
    (boardId) =>
      new Promise<LocalRecord | null>((resolve, reject) => {
        const open = indexedDB.open('braxo-desktop-whiteboards-v1');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains('boards')) return resolve(null);
          const get = db.transaction('boards').objectStore('boards').get(boardId);
          get.onsuccess = () => {
            resolve((get.result as LocalRecord | undefined) ?? null);
            db.close();
          };
          get.onerror = () => reject(get.error);
        };
      }),
    id,
  );
}

const liveElements = (content: string | undefined): { type: string; text?: string }[] =>
  ((content ? JSON.parse(content) : {}).elements ?? []).filter((element: { isDeleted?: boolean }) => !element.isDeleted);

async function serverBoard(token: string, id: string): Promise<{ content: { elements?: { type: string; isDeleted?: boolean }[] }; thumbnailUrl?: string }> {
  return (await api('GET', `/v1/whiteboards/${id}`, token)).json;
}
const serverElementCount = async (token: string, id: string) =>
  ((await serverBoard(token, id)).content.elements ?? []).filter((element) => !element.isDeleted).length;

/** Creates a board from the list page's menu and waits for the editor. */
async function createBoard(page: Page): Promise<string> {
  await page.getByRole('button', { name: 'وایت بورد' }).first().click();
  await page.getByRole('button', { name: 'ایجاد بوم' }).click();
  await page.getByRole('menuitem', { name: 'بوم جدید' }).click();
  await page.waitForURL(/\/panel\/whiteboard\/[0-9a-f-]{36}$/);
  await expect(page.locator('.excalidraw canvas.interactive')).toBeVisible();
  return page.url().split('/').pop()!;
}

/** Draws a rectangle with the toolbar's tool and a drag, `at` steps along from the canvas's top corner. */
async function drawRectangle(page: Page, at: number): Promise<void> {
  const box = (await page.locator('.excalidraw canvas.interactive').boundingBox())!;
  const x = box.x + 260 + at * 90;
  const y = box.y + 200;
  await page.locator('label', { has: page.getByTestId('toolbar-rectangle') }).click();
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + 30, y + 20);
  await page.mouse.move(x + 60, y + 40);
  await page.mouse.up();
}

test('a board drawn in one context opens with its elements in another, and the grid shows its preview', async () => {
  const first = await signedIn('user1@alborz.localhost');
  // The editor's fonts come from the app itself: no page-policy violation, no script error.
  const problems: string[] = [];
  first.page.on('console', (message) => void (message.type() === 'error' && problems.push(message.text())));
  first.page.on('pageerror', (error) => void problems.push(error.message));
  const token = await tokenOf('user1@alborz.localhost');
  const id = await createBoard(first.page);
  await drawRectangle(first.page, 0);
  await drawRectangle(first.page, 1);
  await expect.poll(() => serverElementCount(token, id)).toBe(2);
  // The preview is taken within 10 s of the change and pushed at the next tick.
  await expect.poll(async () => (await serverBoard(token, id)).thumbnailUrl ?? null, { timeout: 12_000 + 4_000 }).not.toBeNull();

  const second = await signedIn('user1@alborz.localhost');
  await second.page.getByRole('button', { name: 'وایت بورد' }).first().click();
  await second.page.getByRole('button', { name: 'نمای شبکه‌ای' }).click();
  const card = second.page.locator(`[data-board-id="${id}"]`);
  const preview = card.getByRole('img');
  await expect(preview).toBeVisible();
  await expect.poll(() => preview.evaluate((image: HTMLImageElement) => image.complete && image.naturalWidth > 0)).toBe(true);
  await card.getByRole('link').click();
  await expect(second.page.locator('.excalidraw canvas.interactive')).toBeVisible();
  await expect.poll(async () => liveElements((await localRecord(second.page, id))?.content).map((element) => element.type)).toEqual(['rectangle', 'rectangle']);
  // The sidebar lists it and marks it open.
  await expect(second.page.getByRole('navigation', { name: 'وایت بورد' }).getByRole('link', { name: 'بوم بدون عنوان' }).first()).toBeVisible();
  expect(problems).toEqual([]);
  await first.context.close();
  await second.context.close();
});

test('edits made offline reach the server after reconnecting', async () => {
  const { context, page } = await signedIn('user2@alborz.localhost');
  const token = await tokenOf('user2@alborz.localhost');
  const id = await createBoard(page);
  await drawRectangle(page, 0);
  await expect.poll(() => serverElementCount(token, id)).toBe(1);

  await context.setOffline(true);
  await drawRectangle(page, 1);
  await drawRectangle(page, 2);
  await expect(page.getByText('خطا در همگام‌سازی بوم با سرور')).toBeVisible();
  const offline = await localRecord(page, id);
  expect(offline?.dirty).toBe(true);
  expect(liveElements(offline?.content)).toHaveLength(3);
  expect(await serverElementCount(token, id)).toBe(1);

  await context.setOffline(false);
  await expect.poll(() => serverElementCount(token, id)).toBe(3);
  await expect.poll(async () => (await localRecord(page, id))?.dirty).toBe(false);
  await context.close();
});

test('an edit made while a push is in flight is on the server at the end', async () => {
  const { context, page } = await signedIn('user3@alborz.localhost');
  const token = await tokenOf('user3@alborz.localhost');
  const id = await createBoard(page);

  // The first scene push is held at the server's door while the person draws again.
  const held: Route[] = [];
  await page.route(`**/v1/whiteboards/${id}`, (route) => {
    if (route.request().method() === 'PATCH' && held.length === 0) held.push(route);
    else void route.continue();
  });
  await drawRectangle(page, 0);
  await expect.poll(() => held.length).toBe(1);
  await drawRectangle(page, 1);
  await expect.poll(async () => liveElements((await localRecord(page, id))?.content)).toHaveLength(2);
  await held[0]!.continue();

  await expect.poll(() => serverElementCount(token, id)).toBe(2);
  await expect.poll(async () => (await localRecord(page, id))?.dirty).toBe(false);
  await context.close();
});

/** Opens a board straight from its address and waits for the editor. */
async function openBoardAt(page: Page, id: string): Promise<void> {
  await page.goto(`${rig.devserver().tenantOrigin(DOMAIN)}/panel/whiteboard/${id}`);
  await expect(page.locator('.excalidraw canvas.interactive')).toBeVisible();
}

const leaveForCalendar = (page: Page) => page.getByRole('button', { name: 'تقویم' }).first().click();

test('one shape on a fresh board, then one colour change right after reopening elsewhere, both reach the server', async () => {
  const first = await signedIn('user4@alborz.localhost');
  const token = await tokenOf('user4@alborz.localhost');
  const id = await createBoard(first.page);
  await drawRectangle(first.page, 0);
  await leaveForCalendar(first.page);
  await expect.poll(() => serverElementCount(token, id)).toBe(1);
  await first.context.close();

  const second = await signedIn('user4@alborz.localhost');
  await openBoardAt(second.page, id);
  // The reopened board's only change: the shape's stroke colour, then away at once.
  const canvas = (await second.page.locator('.excalidraw canvas.interactive').boundingBox())!;
  await second.page.mouse.click(canvas.x + 100, canvas.y + canvas.height / 2);
  await second.page.keyboard.press('Control+a');
  await second.page.getByTestId('color-top-pick-#e03131').first().click();
  await leaveForCalendar(second.page);
  await expect
    .poll(async () => ((await serverBoard(token, id)).content.elements ?? []).filter((element) => !element.isDeleted).map((element) => (element as { strokeColor?: string }).strokeColor))
    .toEqual(['#e03131']);
  await second.context.close();
});

test('opening an empty board and leaving it sends no change, and a rename in the editor shows in the sidebar', async () => {
  const { context, page } = await signedIn('user4@alborz.localhost');
  const token = await tokenOf('user4@alborz.localhost');
  const { id, title } = (await api('POST', '/v1/whiteboards', token, { timezone: 'Asia/Tehran', content: {} })).json as { id: string; title: string };
  const patches: string[] = [];
  page.on('request', (request) => {
    if (request.method() === 'PATCH' && request.url().endsWith(`/v1/whiteboards/${id}`)) patches.push(request.postData() ?? '');
  });
  await openBoardAt(page, id);
  await leaveForCalendar(page);
  // The editor's save (400 ms) and a push tick (2 s) have passed without a request.
  await expect(page.waitForRequest((request) => request.method() === 'PATCH' && request.url().endsWith(`/v1/whiteboards/${id}`), { timeout: 3_000 })).rejects.toThrow();
  expect(patches).toEqual([]);

  await openBoardAt(page, id);
  await page.getByTestId('main-menu-trigger').click();
  await page.locator('.dropdown-menu').getByText(title || '—', { exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'تغییر نام برد' });
  await dialog.getByPlaceholder('نام برد').fill('نقشهٔ تازه');
  await dialog.getByRole('button', { name: 'ذخیره' }).click();
  await expect(page.getByRole('navigation', { name: 'وایت بورد' }).getByRole('link', { name: 'نقشهٔ تازه' })).toBeVisible();
  expect(patches.map((body) => Object.keys(JSON.parse(body)))).toEqual([['title']]);
  await context.close();
});

test('a list that cannot be read says so with a retry, not that there are no boards', async () => {
  const { context, page } = await signedIn('user2@alborz.localhost');
  let failing = true;
  await page.route('**/v1/whiteboards?*', (route) => (failing ? route.fulfill({ status: 503, body: '' }) : route.fallback()));
  await page.getByRole('button', { name: 'وایت بورد' }).first().click();
  const main = page.getByRole('main');
  await expect(main.getByRole('alert')).toContainText('خطا در بارگذاری بوم‌ها');
  await expect(page.getByRole('navigation', { name: 'وایت بورد' }).getByRole('alert')).toContainText('بوم‌ها بارگذاری نشد.');
  await expect(page.getByText('هنوز بومی ندارید.')).toHaveCount(0);
  failing = false;
  await main.getByRole('button', { name: 'تلاش مجدد' }).click();
  await expect(main.getByRole('table', { name: 'بوم‌ها' }).or(main.getByText('هنوز بومی ندارید.'))).toBeVisible();
  await expect(main.getByRole('alert')).toHaveCount(0);
  await context.close();
});
