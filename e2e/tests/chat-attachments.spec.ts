import { chromium, expect, test, type Page, type Route } from '@playwright/test';
import { chromiumPath } from '../support/paths';
import { expectPanel, signInWithPassword } from '../support/sign-in';
import { tenantRig } from '../support/tenant-rig';

// Files in chat: picked in the attach menu, sent with a caption through the file-send dialog,
// shown to the other person live (blur placeholder, then the picture).
test.describe.configure({ mode: 'serial' });

const ALBORZ = 'alborz.localhost';
const { api, tokenOf, signedIn, devserver } = tenantRig(ALBORZ);

const conversationLink = (page: Page, name: string) =>
  page.getByRole('navigation', { name: 'گفتگوها' }).getByRole('link').filter({ hasText: name }).first();
const messageOf = (page: Page, text: string | RegExp) => page.getByRole('article', { name: /^پیام / }).filter({ hasText: text });

/** A photo made by the page itself: a gradient JPEG of the given size. */
async function photo(page: Page, width: number, height: number): Promise<Buffer> {
  const dataUrl = await page.evaluate(
    ([w, h]: number[]) => {
      const canvas = Object.assign(document.createElement('canvas'), { width: w!, height: h! });
      const context = canvas.getContext('2d')!;
      const gradient = context.createLinearGradient(0, 0, w!, h!);
      gradient.addColorStop(0, '#1e6091');
      gradient.addColorStop(1, '#f4a261');
      context.fillStyle = gradient;
      context.fillRect(0, 0, w!, h!);
      return canvas.toDataURL('image/jpeg', 0.9);
    },
    [width, height],
  );
  return Buffer.from(dataUrl.split(',')[1]!, 'base64');
}

const PDF = Buffer.from('%PDF-1.4\n1 0 obj<</Type/Catalog>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n');

/** Holds matching requests until released, so a test can look at the screen meanwhile. */
async function holdRequests(page: Page, pattern: string, method: string) {
  const held: Route[] = [];
  let arrived: () => void = () => {};
  let released = false;
  await page.route(pattern, async (route) => {
    if (released || route.request().method() !== method) return route.continue();
    held.push(route);
    arrived();
  });
  return {
    held,
    async first(): Promise<void> {
      if (held.length === 0) await new Promise<void>((resolve) => (arrived = resolve));
    },
    async releaseAll(): Promise<void> {
      released = true;
      for (const route of held.splice(0)) await route.continue();
    },
  };
}

async function pickFiles(page: Page, files: { name: string; mimeType: string; buffer: Buffer }[]) {
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'پیوست' }).click();
  await page.getByRole('menuitem', { name: 'آپلود فایل' }).click();
  await (await chooser).setFiles(files);
}

test('a photo and a PDF go with a caption; the other person sees the blur placeholder, then the photo', async () => {
  const ali = await signedIn('user1@alborz.localhost');
  const maryam = await signedIn('user2@alborz.localhost');
  await conversationLink(maryam.page, 'علی رضایی').click();
  await expect(maryam.page.getByRole('heading', { name: 'علی رضایی' })).toBeVisible();
  await conversationLink(ali.page, 'مریم حسینی').click();
  await expect(ali.page.getByRole('heading', { name: 'مریم حسینی' })).toBeVisible();

  const jpeg = await photo(ali.page, 3200, 2400);
  const uploads = await holdRequests(ali.page, '**/v1/chat/attachments', 'POST');
  await pickFiles(ali.page, [
    { name: 'سفر.jpg', mimeType: 'image/jpeg', buffer: jpeg },
    { name: 'report.pdf', mimeType: 'application/pdf', buffer: PDF },
  ]);
  const dialog = ali.page.getByRole('dialog', { name: 'ارسال ۲ فایل' });
  await dialog.getByRole('textbox', { name: 'کپشن' }).fill('عکس‌های سفر و گزارش');
  await dialog.getByRole('button', { name: 'ارسال', exact: true }).click();

  // While the uploads are held, Ali's message shows its placeholders with their progress.
  await uploads.first();
  const own = messageOf(ali.page, 'عکس‌های سفر و گزارش');
  await expect(own.getByRole('progressbar', { name: 'بارگذاری report.pdf' })).toBeVisible();
  await expect(own.getByRole('progressbar', { name: /^بارگذاری سفر/ })).toBeVisible();

  // Maryam's copy of the picture is held too, so the blur placeholder is there first.
  const pictures = await holdRequests(maryam.page, '**/v1/chat/attachments/*/content?*', 'GET');
  await uploads.releaseAll();
  await expect(own.getByRole('progressbar')).toHaveCount(0);

  const received = messageOf(maryam.page, 'عکس‌های سفر و گزارش');
  await expect(received.locator('canvas[data-blurhash]')).toBeVisible();
  await expect(received.getByText('report.pdf')).toBeVisible();
  await pictures.first();
  await pictures.releaseAll();
  const image = received.getByRole('img', { name: 'سفر.webp' });
  await expect(image).toBeVisible();
  await expect.poll(() => image.evaluate((element: HTMLImageElement) => element.naturalWidth)).toBe(2560);
  await expect(received.locator('canvas[data-blurhash]')).toHaveCount(0);
  await expect(received.getByRole('link', { name: 'دانلود' })).toHaveAttribute('href', /\/content\?sig=/);

  const token = await tokenOf('user2@alborz.localhost');
  const conversations = await api('GET', '/v1/chat/conversations?limit=100', token);
  const direct = conversations.json.items.find((c: { peer: { fullName: string } | null }) => c.peer?.fullName === 'علی رضایی');
  const newest = (await api('GET', `/v1/chat/conversations/${direct.id}/messages?limit=1`, token)).json.items[0];
  expect(newest.content).toBe('<p>عکس‌های سفر و گزارش</p>');
  expect(newest.attachments.map((a: { fileName: string; category: string; mimeType: string; width: number | null; height: number | null }) => [a.fileName, a.category, a.mimeType, a.width, a.height])).toEqual([
    ['سفر.webp', 'image', 'image/webp', 2560, 1920],
    ['report.pdf', 'file', 'application/pdf', null, null],
  ]);
  expect(newest.attachments[0].blurhash).toMatch(/^.{6,}$/);

  await ali.context.close();
  await maryam.context.close();
});

test('cancelling a send deletes the file already uploaded and removes the message', async () => {
  const ali = await signedIn('user1@alborz.localhost');
  await conversationLink(ali.page, 'مریم حسینی').click();
  await expect(ali.page.getByRole('heading', { name: 'مریم حسینی' })).toBeVisible();

  // The PDF's upload goes through; the second file's is held.
  const uploaded: string[] = [];
  ali.page.on('response', async (response) => {
    if (response.url().endsWith('/v1/chat/attachments') && response.status() === 201) uploaded.push((await response.json()).id);
  });
  let held: Route | null = null;
  await ali.page.route('**/v1/chat/attachments', async (route) => {
    if (route.request().method() !== 'POST') return route.continue();
    if ((route.request().postDataBuffer()?.toString('latin1') ?? '').includes('second.pdf')) held = route;
    else await route.continue();
  });
  await pickFiles(ali.page, [
    { name: 'first.pdf', mimeType: 'application/pdf', buffer: PDF },
    { name: 'second.pdf', mimeType: 'application/pdf', buffer: PDF },
  ]);
  const dialog = ali.page.getByRole('dialog', { name: 'ارسال ۲ فایل' });
  await dialog.getByRole('textbox', { name: 'کپشن' }).fill('این ارسال لغو می‌شود');
  await dialog.getByRole('button', { name: 'ارسال', exact: true }).click();
  await expect.poll(() => uploaded.length).toBe(1);
  await expect.poll(() => held !== null).toBe(true);

  const pending = messageOf(ali.page, 'این ارسال لغو می‌شود');
  await pending.getByRole('button', { name: 'لغو' }).first().click();
  await expect(pending).toHaveCount(0);
  const token = await tokenOf('user1@alborz.localhost');
  await expect.poll(async () => (await api('GET', `/v1/chat/attachments/${uploaded[0]}`, token)).status).toBe(404);
  await ali.context.close();
});

test('holding the microphone records a voice note that is sent on release with its waveform and duration', async () => {
  // A browser whose microphone is Chromium's fake device (a beeping tone).
  const withMicrophone = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--use-fake-ui-for-media-stream', '--use-fake-device-for-media-stream', `--ignore-certificate-errors-spki-list=${devserver().spki}`],
  });
  try {
    const context = await withMicrophone.newContext({ locale: 'fa-IR' });
    await context.grantPermissions(['microphone'], { origin: devserver().tenantOrigin(ALBORZ) });
    const page = await context.newPage();
    await page.goto(`${devserver().tenantOrigin(ALBORZ)}/panel`);
    await signInWithPassword(page, 'user3@alborz.localhost');
    await expectPanel(page);
    await conversationLink(page, 'تیم آلبرز').click();
    await expect(page.getByRole('heading', { name: 'تیم آلبرز' })).toBeVisible();

    await page.getByRole('button', { name: 'ضبط پیام صوتی' }).hover();
    await page.mouse.down();
    const recording = page.getByRole('group', { name: 'در حال ضبط' });
    await expect(recording.getByText('00:01')).toBeVisible();
    await page.mouse.up();
    await expect(recording).toHaveCount(0);

    const token = await tokenOf('user3@alborz.localhost');
    const list = await api('GET', '/v1/chat/conversations?limit=100', token);
    const team = list.json.items.find((c: { name: string | null }) => c.name === 'تیم آلبرز').id;
    await expect
      .poll(async () => (await api('GET', `/v1/chat/conversations/${team}/messages?limit=1`, token)).json.items[0].attachments[0]?.category ?? null)
      .toBe('voice');
    const voice = (await api('GET', `/v1/chat/conversations/${team}/messages?limit=1`, token)).json.items[0].attachments[0];
    expect(voice.fileName).toMatch(/^voice-\d+\.(webm|ogg|m4a)$/);
    expect(voice.durationMs).toBeGreaterThanOrEqual(1000);
    const levels = [...Buffer.from(voice.waveform, 'base64')];
    expect(levels).toHaveLength(64);
    expect(Math.max(...levels)).toBeGreaterThan(0);
    await expect(page.locator('.chat-file-tile[data-category="voice"] audio')).toBeVisible();
    await context.close();
  } finally {
    await withMicrophone.close();
  }
});
