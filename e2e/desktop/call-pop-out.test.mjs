// The call pop-out in the real app: during a call with a colleague (a Chromium with a fake
// camera, through a real LiveKit media server), hiding the main window opens the always-on-top
// pop-out at the bottom-left of the screen with live stills of the colleague's camera; a chat
// toast clicked meanwhile opens its conversation in the same page while the call goes on; the
// pop-out's leave button ends the call in the main window. Without the media server the test
// says why and skips.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { resolve } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { DesktopApp, ensureDisplay, freePort, waitFor } from './desktop-app.mjs';
import { signInAs } from './devserver-api.mjs';
import { devserverOrigin, startDevserver } from './devserver-process.mjs';
import { connectAndSignIn } from './first-sign-in.mjs';
import { startScreenLock } from './screen-lock.mjs';

const root = resolve(fileURLToPath(new URL('../..', import.meta.url)));
const ALBORZ = 'alborz.localhost';
const FAKE_MEDIA = ['--use-fake-ui-for-media-stream', '--use-fake-device-for-media-stream', '--autoplay-policy=no-user-gesture-required'];

const built = spawnSync(resolve(root, 'scripts/livekit/build-server'), { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] });
const skip = built.status === 0 ? false : 'the LiveKit media server could not be built on this machine (scripts/livekit/build-server)';
if (skip) console.log(`call pop-out: skipped: ${skip}`);

/** The media server in development mode on free loopback ports (signalling, then TCP and UDP media). */
async function startMediaServer() {
  let port = await freePort();
  while ((await freePort()) === port + 1) port = await freePort();
  const child = spawn(resolve(root, 'scripts/livekit/run-server'), [], {
    env: { ...process.env, BRAXO_LIVEKIT_PORT: String(port) },
    stdio: 'ignore',
  });
  await waitFor(() => fetch(`http://127.0.0.1:${port}/`).then((r) => r.ok, () => false), { what: 'the LiveKit server', timeoutMs: 30000 });
  return {
    url: `ws://127.0.0.1:${port}`,
    async stop() {
      if (child.exitCode !== null) return;
      const exited = new Promise((r) => child.once('exit', r));
      child.kill('SIGTERM');
      await exited;
    },
  };
}

describe('the call pop-out in the real app', { skip }, () => {
  let media;
  let devserver;
  let browser;
  let colleague;
  let display;
  let app;
  let main;
  let popOut;
  let screenLock;
  let toast;

  before(async () => {
    media = await startMediaServer();
    process.env.BRAXO_LIVEKIT_URL = media.url;
    devserver = await startDevserver({ args: ['--web-dist', resolve(root, 'web/dist')] });
    // A screen that reads as unlocked, so chat toasts are not held back.
    screenLock = await startScreenLock('unlocked');
    display = await ensureDisplay();
    app = await DesktopApp.start({
      display: display.display,
      env: { BRAXO_DEV_TRUSTED_CERT: devserver.trustedCertificate, BRAXO_DEV_MEDIA_URL: process.env.BRAXO_LIVEKIT_URL, ...screenLock.env },
      chromiumFlags: FAKE_MEDIA,
    });
    main = await app.page('index.html');
    browser = await chromium.launch({
      executablePath: process.env.BRAXO_CHROMIUM ?? '/usr/bin/chromium',
      headless: true,
      args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--ignore-certificate-errors', ...FAKE_MEDIA],
    });
  });

  after(async () => {
    toast?.close();
    popOut?.close();
    main?.close();
    await browser?.close();
    await app?.stop();
    display?.stop();
    screenLock?.stop();
    await devserver?.stop();
    await media?.stop();
  });

  const sees = (session, text, timeoutMs = 20000) => waitFor(async () => (await session.text()).includes(text), { what: text, timeoutMs });
  const isVisible = async (label) => (await main.invoke('shell:window.is_visible', { label })).ok;

  it('calls a colleague who answers with the camera on', async () => {
    await connectAndSignIn(main, ALBORZ, `user1@${ALBORZ}`);
    // The first workspace after signing in loads the whole client: as long as the sign-in allows.
    await sees(main, 'گفتگویی را انتخاب کنید', 40000);

    const context = await browser.newContext({ locale: 'fa-IR', ignoreHTTPSErrors: true });
    colleague = await context.newPage();
    await colleague.goto(`${devserverOrigin(ALBORZ)}/panel`);
    await colleague.getByLabel('نام کاربری').fill(`user2@${ALBORZ}`);
    await colleague.getByLabel('رمز عبور', { exact: true }).fill('braxo-demo');
    await colleague.getByRole('button', { name: 'ورود', exact: true }).click();
    await colleague.getByText('گفتگویی را انتخاب کنید').waitFor();

    await main.click('nav a', 'مریم حسینی');
    await main.click('button', 'شروع تماس');
    const ring = colleague.getByRole('alertdialog', { name: 'تماس ورودی' });
    await ring.getByRole('button', { name: 'پاسخ به تماس' }).click();
    await colleague.getByRole('figure', { name: 'علی رضایی' }).waitFor();
    await colleague.getByRole('button', { name: 'روشن کردن دوربین' }).click();
    try {
      await waitFor(
        () => main.evaluate(`[...document.querySelectorAll('figure[aria-label="مریم حسینی"] video')].some((v) => v.videoWidth > 0)`),
        { what: "the colleague's video in the main window", timeoutMs: 30000 },
      );
    } catch (error) {
      // Whether the colleague's camera went off again by itself, or is on and never arrived.
      const cameraButton = await colleague.locator('.call-controls button').nth(1).textContent().catch(() => '?');
      error.message += `; the colleague's camera button reads "${cameraButton}"`;
      throw error;
    }
  });

  it('opens the pop-out at the bottom-left with live stills when the main window is hidden', async () => {
    assert.equal((await main.invoke('shell:window.hide', { label: 'main' })).ok, null);
    await waitFor(() => isVisible('braxo-call-pip'), { what: 'the pop-out shown' });
    popOut = await app.page('call-mini.html');

    assert.equal((await main.invoke('shell:window.is_always_on_top', { label: 'braxo-call-pip' })).ok, true);
    assert.equal((await main.invoke('shell:window.title', { label: 'braxo-call-pip' })).ok, 'BraxoDesk');
    const monitor = (await popOut.invoke('shell:window.current_monitor')).ok;
    const place = (await popOut.invoke('shell:window.outer_position')).ok;
    const size = (await popOut.invoke('shell:window.outer_size')).ok;
    const margin = Math.round(16 * monitor.scaleFactor);
    assert.deepEqual(place, {
      x: monitor.workArea.x + margin,
      y: monitor.workArea.y + monitor.workArea.height - size.height - margin,
    });

    // The call stays in the main window, its dialog hidden while the pop-out shows.
    await waitFor(() => main.evaluate(`getComputedStyle(document.querySelector('.call-backdrop')).display === 'none'`), {
      what: 'the call dialog hidden',
    });
    await sees(popOut, 'مریم حسینی');
    // The fake camera moves: successive stills on the tile differ.
    const still = () =>
      popOut.evaluate(`(() => { const c = document.querySelector('figure[aria-label="مریم حسینی"] canvas[data-still]');
        return c && c.width > 0 ? c.toDataURL('image/png') : null; })()`);
    const seen = new Set();
    await waitFor(
      async () => {
        const picture = await still();
        if (picture) seen.add(picture);
        return seen.size >= 3;
      },
      { what: 'three different stills in the pop-out', timeoutMs: 20000, intervalMs: 250 },
    );
  });

  it('opens a chat from its toast during the call: the conversation shows and the call goes on', async () => {
    const maryam = await signInAs(ALBORZ, `user2@${ALBORZ}`);
    const team = (await maryam.conversations()).find((c) => c.type === 'group' && c.name === 'تیم آلبرز');
    assert.ok(team, 'Ali and Maryam share the team conversation');
    // A page that loads again drops the call: this mark shows it never did.
    await main.evaluate('window.braxoSameCallPage = true');
    const excerpt = 'صورت‌جلسه را بعد از تماس بفرستید';
    await maryam.postMessage(team.id, excerpt);
    await waitFor(async () => (await app.targets()).some((t) => t.type === 'page' && new URL(t.url).pathname === '/notification.html'), {
      what: 'the toast window',
      timeoutMs: 15000,
    });
    toast = await app.page('notification.html');
    await sees(toast, excerpt);

    await toast.click('article.toast', excerpt);
    await waitFor(() => isVisible('main'), { what: 'the main window shown' });
    await waitFor(async () => (await main.evaluate('location.hash')).startsWith(`#/panel/chat/${team.id}`), { what: 'the team conversation open' });
    await sees(main, excerpt);
    assert.equal(await main.evaluate('window.braxoSameCallPage === true'), true, 'the page was not loaded again');
    // The call goes on: both are in it on the server and Maryam's camera still plays in the main window.
    const call = await maryam.callOf((await maryam.conversations()).find((c) => c.type === 'direct' && c.peer?.fullName === 'علی رضایی').id);
    assert.equal(call?.participantIds.length, 2);
    await waitFor(
      () => main.evaluate(`[...document.querySelectorAll('figure[aria-label="مریم حسینی"] video')].some((v) => v.videoWidth > 0 && !v.paused)`),
      { what: "the colleague's video still playing", timeoutMs: 20000 },
    );
    assert.equal(await main.evaluate('!!document.querySelector(".call-surface")'), true);
  });

  it('leaves the call from the pop-out: the main window ends it and the pop-out hides', async () => {
    assert.equal((await main.invoke('shell:window.hide', { label: 'main' })).ok, null);
    await waitFor(() => isVisible('braxo-call-pip'), { what: 'the pop-out shown again' });
    await popOut.click('button', 'خروج از تماس');
    await waitFor(async () => !(await main.evaluate('!!document.querySelector(".call-surface")')), { what: 'the call view gone' });
    await waitFor(async () => !(await isVisible('braxo-call-pip')), { what: 'the pop-out hidden' });
    await colleague.getByText('تماس پایان یافت').first().waitFor();
  });
});
