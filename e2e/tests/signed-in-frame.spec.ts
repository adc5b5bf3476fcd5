import { expect, test, type Browser, type Page, type Route } from '@playwright/test';
import { launchChromium } from '../support/browser';
import { DEMO_PASSWORD, startDevserver, type Devserver } from '../support/devserver';
import { buildLiveKit, startLiveKit, type LiveKitServer } from '../support/livekit-server';
import { expectPanel, openUserMenu, signInWithPassword } from '../support/sign-in';
import { tenantApi } from '../support/tenant-api';

// What runs for the signed-in person outlives every page: a call goes on, a ring reaches the
// account pages and a drive upload finishes there. Two people in two Chromium contexts with fake
// camera and microphone, through a real LiveKit media server on loopback; without it the test
// says why and skips.
test.describe.configure({ mode: 'serial' });

const ALBORZ = 'alborz.localhost';
let devserver: Devserver;
let media: LiveKitServer;
let browser: Browser;
let missing: string | null = null;
const api = tenantApi(() => devserver, ALBORZ);

test.beforeAll(async () => {
  test.setTimeout(50 * 60_000);
  if (!buildLiveKit()) {
    missing = 'the LiveKit media server could not be built on this machine (scripts/livekit/build-server)';
    console.log(`signed-in frame: skipped: ${missing}`);
    return;
  }
  media = await startLiveKit();
  process.env.BRAXO_LIVEKIT_URL = media.url;
  devserver = await startDevserver();
  browser = await launchChromium(devserver.spki, { fakeMedia: true });
});

test.afterAll(async () => {
  await browser?.close();
  await devserver?.stop();
  await media?.stop();
});

async function signedIn(email: string): Promise<Page> {
  const context = await browser.newContext({ locale: 'fa-IR' });
  await context.grantPermissions(['camera', 'microphone'], { origin: devserver.tenantOrigin(ALBORZ) });
  const page = await context.newPage();
  await page.goto(`${devserver.tenantOrigin(ALBORZ)}/panel`);
  await signInWithPassword(page, email);
  await expectPanel(page);
  return page;
}

const conversationLink = (page: Page, name: string) =>
  page.getByRole('navigation', { name: 'گفتگوها' }).getByRole('link').filter({ hasText: name }).first();
const callView = (page: Page) => page.getByRole('dialog', { name: /.+/ }).filter({ has: page.getByRole('toolbar', { name: 'کنترل‌های تماس' }) });
const ringOf = (page: Page) => page.getByRole('alertdialog', { name: 'تماس ورودی' });
const accountHeading = (page: Page, title: string) => page.getByRole('heading', { name: title, level: 1 });

/** Waits until the video plays on for `seconds` more of its own time: the picture is live, not frozen or gone. */
async function keepsPlaying(page: Page, video: ReturnType<Page['locator']>, seconds: number): Promise<void> {
  // A picture that is gone fails here within 20 s rather than at the test's end.
  const from = await video.evaluate((element: HTMLVideoElement) => element.currentTime, undefined, { timeout: 20_000 });
  await expect
    .poll(() => video.evaluate((element: HTMLVideoElement) => (element.videoWidth > 0 ? element.currentTime : -1), undefined, { timeout: 5_000 }), { timeout: 20_000 })
    .toBeGreaterThan(from + seconds);
}

/** Drops a file made in the page onto the drive page, as the desktop's file manager would. */
async function dropFile(page: Page, name: string, size: number): Promise<void> {
  const transfer = await page.evaluateHandle(
    ({ fileName, bytes }) => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(bytes).fill(65)], fileName, { type: 'text/plain' }));
      return data;
    },
    { fileName: name, bytes: size },
  );
  const area = page.getByRole('main', { name: 'فضای من' });
  await area.dispatchEvent('dragover', { dataTransfer: transfer });
  await area.dispatchEvent('drop', { dataTransfer: transfer });
}

test('the call, a new ring and a drive upload go on while the callee is on the account pages', async () => {
  test.skip(missing !== null, missing ?? '');
  test.setTimeout(240_000);
  const ali = await signedIn('user1@alborz.localhost');
  const maryam = await signedIn('user2@alborz.localhost');

  await conversationLink(ali, 'مریم حسینی').click();
  await ali.getByRole('button', { name: 'شروع تماس' }).click();
  await ringOf(maryam).getByRole('button', { name: 'پاسخ به تماس' }).click();
  await callView(maryam).getByRole('button', { name: 'روشن کردن دوربین' }).click();
  const herVideo = callView(ali).getByRole('figure', { name: 'مریم حسینی' }).locator('video');
  await keepsPlaying(ali, herVideo, 1);

  // Maryam moves the call to its floating view and queues a drive upload, held at the server's door.
  await callView(maryam).getByRole('button', { name: 'نمایش تماس در پنجرهٔ شناور' }).click();
  await expect(callView(maryam)).toBeHidden();
  const held: Route[] = [];
  let released = false;
  await maryam.route('**/v1/drive/files', (route) => (released ? route.continue() : void held.push(route)));
  await maryam.getByRole('button', { name: 'فضای من' }).first().click();
  await expect(maryam.getByRole('heading', { name: 'فضای من', level: 1 })).toBeVisible();
  await dropFile(maryam, 'گزارش-سفر.txt', 200_000);
  await expect.poll(() => held.length).toBe(1);

  // Through the user menu to her profile, then the sessions page from the account menu.
  await openUserMenu(maryam, 'مریم حسینی');
  await maryam.getByRole('menuitem', { name: 'حساب کاربری' }).click();
  await expect(accountHeading(maryam, 'پروفایل')).toBeVisible();
  released = true;
  for (const route of held.splice(0)) await route.continue();
  await keepsPlaying(ali, herVideo, 2);
  await maryam.getByRole('link', { name: 'نشست‌های فعال' }).click();
  await expect(accountHeading(maryam, 'نشست‌های فعال')).toBeVisible();
  await expect(maryam.getByText('گزارش-سفر.txt بارگذاری شد')).toBeVisible();
  const token = (await api('POST', '/v1/auth/login', null, { email: 'user2@alborz.localhost', password: DEMO_PASSWORD })).json.accessToken;
  const stored = (await api('GET', '/v1/drive/nodes?page=1&limit=100', token)).json.items as { name: string }[];
  expect(stored.map((node) => node.name)).toContain('گزارش-سفر.txt');
  await keepsPlaying(ali, herVideo, 2);

  // Back to chat through the account menu: the call is still hers.
  await maryam.getByRole('link', { name: 'بازگشت به پنل' }).click();
  await expect(maryam.getByText('گفتگویی را انتخاب کنید')).toBeVisible();
  await keepsPlaying(ali, herVideo, 2);

  // The call ends; a new one from Ali rings while she is on an account page, and she answers there.
  await callView(ali).getByRole('button', { name: 'خروج از تماس' }).click();
  await expect(callView(ali)).toHaveCount(0);
  await openUserMenu(maryam, 'مریم حسینی');
  await maryam.getByRole('menuitem', { name: 'حساب کاربری' }).click();
  await expect(accountHeading(maryam, 'پروفایل')).toBeVisible();
  await ali.getByRole('button', { name: 'شروع تماس' }).click();
  await expect(ringOf(maryam)).toBeVisible();
  await ringOf(maryam).getByRole('button', { name: 'پاسخ به تماس' }).click();
  await expect(callView(ali).getByRole('figure', { name: 'مریم حسینی' })).toBeVisible();
  await expect(callView(maryam).getByRole('figure', { name: 'علی رضایی' })).toBeVisible();
});
