import { expect, test, type Page, type Route } from '@playwright/test';
import { tenantRig } from '../support/tenant-rig';

// The drive page ("فضای من") in the browser against the devserver: the upload queue, moves by
// dragging, rename, delete, the page clamp, one-time links, sending to chat and hostile names.
test.describe.configure({ mode: 'serial' });

const DOMAIN = 'alborz.localhost';
const { api, tokenOf, signedIn } = tenantRig(DOMAIN);

async function openDrive(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'فضای من' }).first().click();
  await expect(page.getByRole('heading', { name: 'فضای من', level: 1 })).toBeVisible();
  await expect(page.getByRole('table', { name: 'فایل‌ها و پوشه‌ها' }).or(page.getByText('این پوشه خالی است.'))).toBeVisible();
}

/** Drops files made in the page, as the desktop's file manager would, onto the drive page. */
async function dropFiles(page: Page, files: { name: string; size: number }[]): Promise<void> {
  const transfer = await page.evaluateHandle((list) => {
    const data = new DataTransfer();
    for (const { name, size } of list) data.items.add(new File([new Uint8Array(size).fill(65)], name, { type: 'text/plain' }));
    return data;
  }, files);
  const area = page.getByRole('main', { name: 'فضای من' });
  await area.dispatchEvent('dragover', { dataTransfer: transfer });
  await area.dispatchEvent('drop', { dataTransfer: transfer });
}

const uploadRow = (page: Page, name: string) => page.getByRole('region', { name: 'صف بارگذاری' }).getByRole('listitem').filter({ hasText: name });
const row = (page: Page, name: string) => page.getByRole('table', { name: 'فایل‌ها و پوشه‌ها' }).getByRole('row').filter({ hasText: name });

async function nodesOf(token: string, parentId?: string): Promise<{ id: string; name: string; kind: string; parentId: string | null }[]> {
  const query = parentId ? `&parentId=${parentId}` : '';
  return (await api('GET', `/v1/drive/nodes?page=1&limit=100${query}`, token)).json.items;
}

test('three dropped files: two upload while one waits, the rail is busy, then the list and the usage ring show them', async () => {
  const { context, page } = await signedIn('user1@alborz.localhost');
  await openDrive(page);
  const usage = page.getByRole('img', { name: /از سهمیه$/ });
  await expect(usage).toBeVisible();
  const sizesBefore = await page.getByTestId('drive-usage-sizes').textContent();

  // Uploads are held at the server's door until the test lets them through.
  const held: Route[] = [];
  let released = false;
  await page.route('**/v1/drive/files', (route) => (released ? route.continue() : void held.push(route)));
  await dropFiles(page, [
    { name: 'یک.txt', size: 300_000 },
    { name: 'دو.txt', size: 300_000 },
    { name: 'سه.txt', size: 300_000 },
  ]);
  await expect(page.getByText('۳ فایل به صف بارگذاری اضافه شد')).toBeVisible();
  await expect(uploadRow(page, 'یک.txt')).toHaveAccessibleName('یک.txt: در حال بارگذاری');
  await expect(uploadRow(page, 'دو.txt')).toHaveAccessibleName('دو.txt: در حال بارگذاری');
  await expect(uploadRow(page, 'سه.txt')).toHaveAccessibleName('سه.txt: در صف');
  await expect(page.getByRole('status', { name: 'در حال بارگذاری فایل' })).toBeVisible();
  await expect.poll(() => held.length).toBe(2);

  released = true;
  for (const route of held.splice(0)) await route.continue();
  await expect(page.getByText('سه.txt بارگذاری شد')).toBeVisible();
  for (const name of ['یک.txt', 'دو.txt', 'سه.txt']) await expect(row(page, name)).toBeVisible();
  // Finished items leave the queue; the busy mark goes with them.
  await expect(page.getByRole('region', { name: 'صف بارگذاری' })).toHaveCount(0);
  await expect(page.getByRole('status', { name: 'در حال بارگذاری فایل' })).toHaveCount(0);
  await expect(page.getByTestId('drive-usage-sizes')).not.toHaveText(sizesBefore!);
  await context.close();
});

test('a drop of 51 files takes 50 and says why', async () => {
  const { context, page } = await signedIn('user4@alborz.localhost');
  await openDrive(page);
  await page.getByRole('button', { name: 'پوشه جدید' }).click();
  await page.getByRole('dialog', { name: 'پوشه جدید' }).getByLabel('نام').fill('انبوه');
  await page.getByRole('button', { name: 'ساختن' }).click();
  await expect(page.getByText('پوشه ساخته شد')).toBeVisible();
  await row(page, 'انبوه').getByRole('button', { name: 'انبوه', exact: true }).click();
  await expect(page.getByText('این پوشه خالی است.')).toBeVisible();
  await dropFiles(page, Array.from({ length: 51 }, (_, index) => ({ name: `f${String(index).padStart(2, '0')}.txt`, size: 10 })));
  await expect(page.getByText('در هر بار حداکثر ۵۰ فایل پذیرفته می‌شود؛ ۱ فایل اضافه نشد.')).toBeVisible();
  await expect(page.getByText('۵۰ فایل به صف بارگذاری اضافه شد')).toBeVisible();
  await expect(page.getByText('صفحه ۱ از ۲')).toBeVisible();
  await expect(page.getByText('۱–۳۰ از ۵۰')).toBeVisible();
  const token = await tokenOf('user4@alborz.localhost');
  const folder = (await nodesOf(token)).find((node) => node.name === 'انبوه')!;
  await expect.poll(async () => (await api('GET', `/v1/drive/nodes?page=1&limit=100&parentId=${folder.id}`, token)).json.pageInfo.total).toBe(50);
  await context.close();
});

test('a file dragged onto a folder of the tree moves there; onto its own folder nothing is sent', async () => {
  const token = await tokenOf('user2@alborz.localhost');
  const target = (await api('POST', '/v1/drive/folders', token, { parentId: null, name: 'بایگانی' })).json;
  const { context, page } = await signedIn('user2@alborz.localhost');
  await openDrive(page);
  const patches: string[] = [];
  page.on('request', (request) => {
    if (request.method() === 'PATCH') patches.push(request.url());
  });
  const tree = page.getByRole('navigation', { name: 'پوشه‌ها' });
  await expect(tree.getByRole('treeitem', { name: 'بایگانی' })).toBeVisible();

  const seededPicture = (await nodesOf(token)).find((node) => node.kind === 'file')!;
  const file = row(page, seededPicture.name);
  // Onto the root, where it already is: no request.
  await file.dragTo(tree.getByRole('button', { name: 'فضای من', exact: true }));
  await file.dragTo(page.getByRole('navigation', { name: 'مسیر پوشه' }).getByRole('button', { name: 'فضای من' }));
  await file.dragTo(tree.getByRole('button', { name: 'بایگانی', exact: true }));
  await expect(page.getByText('فایل به پوشه منتقل شد')).toBeVisible();
  await expect(row(page, seededPicture.name)).toHaveCount(0);
  expect(patches).toHaveLength(1);
  expect((await nodesOf(token, target.id)).map((node) => node.name)).toEqual([seededPicture.name]);
  await context.close();
});

test('rename and delete; deleting the only row of the last page shows the page before', async () => {
  const token = await tokenOf('user3@alborz.localhost');
  const parent = (await api('POST', '/v1/drive/folders', token, { parentId: null, name: 'پروژه‌ها' })).json;
  for (let index = 1; index <= 31; index += 1) {
    await api('POST', '/v1/drive/folders', token, { parentId: parent.id, name: `پوشه ${String(index).padStart(2, '0')}` });
  }
  const { context, page } = await signedIn('user3@alborz.localhost');
  await openDrive(page);
  await row(page, 'پروژه‌ها').getByRole('button', { name: 'پروژه‌ها', exact: true }).click();
  await expect(page).toHaveURL(new RegExp(`folderId=${parent.id}`));
  await expect(page.getByRole('navigation', { name: 'مسیر پوشه' }).getByRole('button', { name: 'پروژه‌ها' })).toHaveAttribute('aria-current', 'location');

  // The row's menu opens from the keyboard too.
  await row(page, 'پوشه 01').getByRole('button', { name: 'کارهای پوشه 01' }).focus();
  await page.keyboard.press('Enter');
  await expect(page.getByRole('menuitem', { name: 'تغییر نام' })).toBeFocused();
  await page.keyboard.press('Enter');
  const rename = page.getByRole('dialog', { name: 'تغییر نام' });
  await rename.getByLabel('نام').fill('  ');
  await rename.getByRole('button', { name: 'ذخیره' }).click();
  await expect(rename.getByRole('alert')).toHaveText('نام را وارد کنید');
  await rename.getByLabel('نام').fill('پوشه 00 اصلی');
  await rename.getByRole('button', { name: 'ذخیره' }).click();
  await expect(page.getByText('نام به‌روز شد')).toBeVisible();
  await expect(row(page, 'پوشه 00 اصلی')).toBeVisible();

  await page.getByRole('button', { name: 'صفحه بعد' }).click();
  await expect(page.getByText('صفحه ۲ از ۲')).toBeVisible();
  await expect(page.getByText('۳۱–۳۱ از ۳۱')).toBeVisible();
  await row(page, 'پوشه 31').getByRole('button', { name: 'کارهای پوشه 31' }).click();
  await page.getByRole('menuitem', { name: 'حذف' }).click();
  const confirm = page.getByRole('alertdialog', { name: 'حذف شود؟' });
  await expect(confirm).toContainText('تمام محتویات پوشه هم حذف می‌شوند.');
  await confirm.getByRole('button', { name: 'حذف' }).click();
  await expect(page.getByText('حذف شد', { exact: true })).toBeVisible();
  await expect(page.getByText('صفحه ۱ از ۱')).toBeVisible();
  await expect(row(page, 'پوشه 30')).toBeVisible();

  // "یک سطح بالا" goes back to the root, replacing the address.
  await page.getByRole('button', { name: 'یک سطح بالا' }).click();
  await expect(page).not.toHaveURL(/folderId/);
  await expect(row(page, 'پروژه‌ها')).toBeVisible();
  await context.close();
});

test('a one-time link opens once and answers 410 the second time', async () => {
  const { context, page } = await signedIn('admin@alborz.localhost');
  await openDrive(page);
  const token = await tokenOf('admin@alborz.localhost');
  const file = (await nodesOf(token)).find((node) => node.kind === 'file') ?? (await nodesOf(token, (await nodesOf(token))[0]!.id)).find((node) => node.kind === 'file')!;
  if (file.parentId) await page.goto(`${new URL(page.url()).origin}/panel/files?folderId=${file.parentId}`);
  await row(page, file.name).getByRole('button', { name: `کارهای ${file.name}` }).click();
  await page.getByRole('menuitem', { name: 'لینک یک‌بارمصرف' }).click();
  const dialog = page.getByRole('dialog', { name: 'لینک دانلود یک‌بارمصرف' });
  await expect(dialog).toContainText('این لینک فقط یک بار قابل باز کردن است. انقضا:');
  const url = await dialog.getByRole('textbox', { name: 'لینک' }).inputValue();
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await dialog.getByRole('button', { name: 'کپی لینک' }).click();
  await expect(page.getByText('کپی شد')).toBeVisible();
  expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(url);

  const open = () =>
    page.evaluate(async (address) => {
      const answer = await fetch(address);
      return { status: answer.status, bytes: (await answer.arrayBuffer()).byteLength };
    }, url);
  const first = await open();
  expect(first.status).toBe(200);
  expect(first.bytes).toBeGreaterThan(0);
  expect((await open()).status).toBe(410);
  await context.close();
});

test('hostile names are shown as text and stored as given (an upload keeps only the last path part)', async () => {
  const token = await tokenOf('user1@alborz.localhost');
  const names = [
    '<img src=x onerror="window.__pwned=1">',
    '\u202Egpj.exe',
    `${'ب'.repeat(240)}.pdf`,
    '"quotes" & \'apostrophes\'',
  ];
  for (const name of names) expect((await api('POST', '/v1/drive/folders', token, { parentId: null, name })).status).toBe(201);
  expect((await api('POST', '/v1/drive/folders', token, { parentId: null, name: '../بیرون' })).status).toBe(400);

  const { context, page } = await signedIn('user1@alborz.localhost');
  await openDrive(page);
  await page.getByLabel('انتخاب فایل برای بارگذاری').setInputFiles({ name: '../../etc/passwd', mimeType: 'text/plain', buffer: Buffer.from('x') });
  await expect(page.getByText(/بارگذاری شد$/)).toBeVisible();

  const stored = (await nodesOf(token)).map((node) => node.name);
  expect(stored).toEqual(expect.arrayContaining([...names, 'passwd']));
  expect(stored.some((name) => name.includes('/'))).toBe(false);
  const table = page.getByRole('table', { name: 'فایل‌ها و پوشه‌ها' });
  const tree = page.getByRole('navigation', { name: 'پوشه‌ها' });
  for (const name of names) {
    await expect(table.getByRole('button', { name, exact: true })).toHaveText(name);
    await expect(tree.getByRole('button', { name, exact: true })).toHaveText(name);
  }
  await expect(page.locator('.drive-table img')).toHaveCount(0);
  expect(await page.evaluate(() => (window as { __pwned?: number }).__pwned)).toBeUndefined();
  // The long name is cut with an ellipsis inside its cell; the table stays within the page.
  const box = await table.boundingBox();
  expect(box!.x).toBeGreaterThanOrEqual(0);
  expect(box!.x + box!.width).toBeLessThanOrEqual(page.viewportSize()!.width);
  await context.close();
});

test('a drive file sent to two conversations with an introduction reaches both', async () => {
  const { context, page } = await signedIn('user2@alborz.localhost');
  await openDrive(page);
  const token = await tokenOf('user2@alborz.localhost');
  const folder = (await nodesOf(token)).find((node) => node.name === 'اسناد')!;
  const pdf = (await nodesOf(token, folder.id)).find((node) => node.kind === 'file')!;
  await page.getByRole('navigation', { name: 'پوشه‌ها' }).getByRole('button', { name: 'اسناد', exact: true }).click();
  await row(page, pdf.name).getByRole('button', { name: `کارهای ${pdf.name}` }).click();
  await page.getByRole('menuitem', { name: 'فرستادن به گفتگو' }).click();
  const dialog = page.getByRole('dialog', { name: 'فرستادن فایل به گفتگو' });
  await expect(page.getByRole('menuitem', { name: /نامه/ })).toHaveCount(0);
  const targets = dialog.getByRole('list', { name: 'گفتگوها' }).getByRole('checkbox');
  await expect(targets.first()).toBeVisible();
  const names = await dialog.getByRole('list', { name: 'گفتگوها' }).getByRole('listitem').allTextContents();
  await targets.nth(0).check();
  await targets.nth(1).check();
  await dialog.getByLabel('متن معرفی (اختیاری)').fill('این گزارش را ببینید');
  await dialog.getByRole('button', { name: 'فرستادن به ۲ گفتگو' }).click();
  await expect(page.getByText('فایل فرستاده شد (۲ گفتگو)')).toBeVisible();
  await expect(dialog).toHaveCount(0);

  const conversations = (await api('GET', '/v1/chat/conversations?limit=100', token)).json.items as { id: string }[];
  let reached = 0;
  for (const conversation of conversations) {
    const latest = (await api('GET', `/v1/chat/conversations/${conversation.id}/messages?limit=2`, token)).json.items as {
      content: string;
      attachments: { fileName: string }[];
    }[];
    const texts = latest.map((message) => [message.content, message.attachments.map((a) => a.fileName)]);
    if (JSON.stringify(texts).includes(pdf.name) && JSON.stringify(texts).includes('این گزارش را ببینید')) reached += 1;
  }
  expect(reached).toBe(2);
  expect(names.length).toBeGreaterThanOrEqual(2);
  await context.close();
});
