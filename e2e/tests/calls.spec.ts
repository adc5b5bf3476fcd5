import { expect, test, type Browser, type Page } from '@playwright/test';
import { launchChromium } from '../support/browser';
import { startDevserver, type Devserver } from '../support/devserver';
import { buildLiveKit, startLiveKit, type LiveKitServer } from '../support/livekit-server';
import { expectPanel, signInWithPassword } from '../support/sign-in';

// A call between two people in two Chromium contexts with fake camera and microphone, through
// a real LiveKit media server on loopback. Without that server the test says why and skips.
test.describe.configure({ mode: 'serial' });

const ALBORZ = 'alborz.localhost';
let devserver: Devserver;
let media: LiveKitServer;
let browser: Browser;
let missing: string | null = null;

test.beforeAll(async () => {
  test.setTimeout(50 * 60_000);
  if (!buildLiveKit()) {
    missing = 'the LiveKit media server could not be built on this machine (scripts/livekit/build-server)';
    console.log(`calls: skipped: ${missing}`);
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

/** Every play and pause of a media element, with its source, kept in the page as `__sounds`. */
function recordSounds() {
  const log: { src: string; event: string }[] = [];
  (window as unknown as { __sounds: typeof log }).__sounds = log;
  const { play, pause } = HTMLMediaElement.prototype;
  HTMLMediaElement.prototype.play = function (this: HTMLMediaElement) {
    log.push({ src: this.currentSrc || this.src, event: 'play' });
    return play.call(this);
  };
  HTMLMediaElement.prototype.pause = function (this: HTMLMediaElement) {
    log.push({ src: this.currentSrc || this.src, event: 'pause' });
    return pause.call(this);
  };
}

/** The last play or pause of the call sound whose file name starts with `name`. */
const lastOfSound = (page: Page, name: string) =>
  page.evaluate((prefix) => {
    const log = (window as unknown as { __sounds: { src: string; event: string }[] }).__sounds;
    return log.filter((entry) => new URL(entry.src, location.href).pathname.split('/').pop()!.startsWith(prefix)).at(-1)?.event ?? null;
  }, name);

async function signedIn(email: string): Promise<Page> {
  const context = await browser.newContext({ locale: 'fa-IR' });
  await context.grantPermissions(['camera', 'microphone'], { origin: devserver.tenantOrigin(ALBORZ) });
  await context.addInitScript(recordSounds);
  const page = await context.newPage();
  await page.goto(`${devserver.tenantOrigin(ALBORZ)}/panel`);
  await signInWithPassword(page, email);
  await expectPanel(page);
  return page;
}

const conversationLink = (page: Page, name: string) =>
  page.getByRole('navigation', { name: 'گفتگوها' }).getByRole('link').filter({ hasText: name }).first();
const callView = (page: Page) => page.getByRole('dialog', { name: /.+/ }).filter({ has: page.getByRole('toolbar', { name: 'کنترل‌های تماس' }) });
const tileOf = (page: Page, name: string) => callView(page).getByRole('figure', { name });

/** Whether the page plays a remote audio track with sound in it (not silence). */
async function hearsAudio(page: Page): Promise<boolean> {
  return page.evaluate(async () => {
    const element = document.querySelector<HTMLAudioElement>('audio[data-call-audio]');
    const stream = element?.srcObject;
    if (!(stream instanceof MediaStream)) return false;
    const context = new AudioContext();
    const analyser = context.createAnalyser();
    context.createMediaStreamSource(stream).connect(analyser);
    const samples = new Float32Array(analyser.fftSize);
    let peak = 0;
    for (let i = 0; i < 20 && peak < 0.01; i += 1) {
      await new Promise((r) => setTimeout(r, 100));
      analyser.getFloatTimeDomainData(samples);
      for (const s of samples) peak = Math.max(peak, Math.abs(s));
    }
    await context.close();
    return peak >= 0.01;
  });
}

test('Ali calls Maryam: ring, answer, video both ways, audio, screen share, hand, reaction, hang-up notice', async () => {
  test.skip(missing !== null, missing ?? '');
  test.setTimeout(180_000);
  const ali = await signedIn('user1@alborz.localhost');
  const maryam = await signedIn('user2@alborz.localhost');

  await conversationLink(ali, 'مریم حسینی').click();
  await ali.getByRole('button', { name: 'شروع تماس' }).click();

  const ring = maryam.getByRole('alertdialog', { name: 'تماس ورودی' });
  await expect(ring).toBeVisible();
  await expect(ring.getByText('علی رضایی')).toBeVisible();
  await expect(ali.getByText('در حال زنگ زدن…')).toBeVisible();
  await expect.poll(() => lastOfSound(maryam, 'incoming-ring')).toBe('play');
  await expect.poll(() => lastOfSound(ali, 'outgoing-ringback')).toBe('play');
  await ring.getByRole('button', { name: 'پاسخ به تماس' }).click();
  await expect.poll(() => lastOfSound(maryam, 'incoming-ring')).toBe('pause');
  // The person called sees who called, not a bare "تماس".
  await expect(callView(maryam).locator('.call-header strong')).toHaveText('علی رضایی');

  for (const [page, other] of [[ali, 'مریم حسینی'], [maryam, 'علی رضایی']] as const) {
    await expect(tileOf(page, other)).toBeVisible();
    await callView(page).getByRole('button', { name: 'روشن کردن دوربین' }).click();
  }
  for (const [page, other] of [[ali, 'مریم حسینی'], [maryam, 'علی رضایی']] as const) {
    const video = tileOf(page, other).locator('video');
    await expect(video).toBeVisible();
    await expect.poll(() => video.evaluate((v: HTMLVideoElement) => v.videoWidth)).toBeGreaterThan(0);
  }
  await expect.poll(() => hearsAudio(maryam), { timeout: 20_000 }).toBe(true);
  await expect.poll(() => lastOfSound(ali, 'outgoing-ringback')).toBe('pause');

  // Another microphone, chosen during the call, is the one Maryam then hears.
  await callView(ali).getByRole('button', { name: 'انتخاب دوربین و میکروفون' }).click();
  const microphones = callView(ali).getByRole('group', { name: 'میکروفون' }).getByRole('radio');
  await expect(microphones.first()).toBeVisible();
  expect(await microphones.count()).toBeGreaterThan(1);
  const other = microphones.and(ali.locator(':not(:checked)')).first();
  const otherName = await other.evaluate((input) => input.parentElement!.textContent);
  await other.click();
  await expect(callView(ali).getByRole('radio', { name: otherName!, exact: true })).toBeChecked();
  await callView(ali).getByRole('button', { name: 'انتخاب دوربین و میکروفون' }).click();
  await expect.poll(() => hearsAudio(maryam), { timeout: 20_000 }).toBe(true);

  await callView(ali).getByRole('button', { name: 'اشتراک صفحه‌نمایش' }).click();
  await expect(callView(ali).getByRole('button', { name: 'پایان اشتراک صفحه‌نمایش' })).toBeVisible();
  await expect(callView(maryam).getByRole('button', { name: 'شخص دیگری در حال اشتراک صفحه‌نمایش است' })).toBeDisabled();

  // A hand raised while the microphone is on stays up; turning the microphone on lowers it.
  const alisHand = tileOf(maryam, 'علی رضایی').locator('.call-hand');
  await expect(callView(ali).getByRole('button', { name: 'بی‌صدا کردن میکروفون' })).toBeVisible();
  await callView(ali).getByRole('button', { name: 'بلند کردن دست' }).click();
  await expect(maryam.getByText('علی رضایی دست بلند کرد').first()).toBeVisible();
  await expect.poll(() => lastOfSound(maryam, 'hand-raise-chime')).not.toBeNull();

  // A reaction sent after the raise arrives after any change the raise caused.
  await callView(ali).getByRole('button', { name: 'ارسال ایموجی' }).click();
  await callView(ali).getByRole('menuitem', { name: '🎉' }).click();
  await expect(callView(maryam).locator('[data-reaction="🎉"]')).toHaveCount(1);
  await expect(alisHand).toBeVisible();
  await expect(callView(ali).getByRole('button', { name: 'پایین آوردن دست', exact: true })).toBeVisible();

  await callView(ali).getByRole('button', { name: 'بی‌صدا کردن میکروفون' }).click();
  await callView(ali).getByRole('button', { name: 'روشن کردن میکروفون' }).click();
  await expect(alisHand).toHaveCount(0);
  await expect(callView(ali).getByRole('button', { name: 'بلند کردن دست', exact: true })).toBeVisible();

  await callView(maryam).getByRole('button', { name: 'خروج از تماس' }).click();
  await expect(callView(maryam)).toHaveCount(0);
  const notice = ali.getByRole('alert').filter({ hasText: 'تماس پایان یافت' });
  await expect(notice).toBeVisible();
  await expect(notice.getByText('این تماس برای همه پایان یافت.')).toBeVisible();
});

test('in a four-person call the stage receives only the pictures it shows', async () => {
  test.skip(missing !== null, missing ?? '');
  test.setTimeout(300_000);
  const people = [] as Page[];
  for (const email of ['user1', 'user2', 'user3', 'user4']) people.push(await signedIn(`${email}@alborz.localhost`));
  const [ali, maryam, reza, zahra] = people as [Page, Page, Page, Page];

  await conversationLink(ali, 'تیم آلبرز').click();
  await ali.getByRole('button', { name: 'شروع تماس' }).click();
  for (const page of [maryam, reza, zahra]) {
    await page.getByRole('alertdialog', { name: 'تماس ورودی' }).getByRole('button', { name: 'پاسخ به تماس' }).click();
  }
  for (const page of people) {
    await expect(callView(page).getByRole('figure')).toHaveCount(4);
    await callView(page).getByRole('button', { name: 'روشن کردن دوربین' }).click();
  }

  // What the media room has subscribed, and the remote pictures on screen.
  const subscribed = (page: Page) => callView(page).locator('[data-video-subscriptions]').getAttribute('data-video-subscriptions').then(Number);
  const remotePictures = (page: Page) =>
    callView(page)
      .locator('figure:not([aria-label="شما"]) video')
      .evaluateAll((videos) => videos.filter((video) => (video as HTMLVideoElement).videoWidth > 0).length);

  // Nobody shares: four tiles, the three remote cameras.
  await expect.poll(() => remotePictures(ali), { timeout: 60_000 }).toBe(3);
  expect(await subscribed(ali)).toBe(3);

  // Maryam shares her screen: it takes the stage, and her camera is no longer received.
  await callView(maryam).getByRole('button', { name: 'اشتراک صفحه‌نمایش' }).click();
  await expect(callView(ali).locator('.call-stage video')).toHaveCount(1);
  await expect.poll(() => subscribed(ali), { timeout: 30_000 }).toBe(3);
  await expect.poll(() => remotePictures(ali), { timeout: 60_000 }).toBe(3);

  for (const page of people) await page.context().close();
});
