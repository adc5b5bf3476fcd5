// Time from answering a call to the first remote video frame: Ali calls Maryam with his camera
// on, Maryam presses "پاسخ به تماس", and her page notes the first frame of Ali's video. Two
// Chromium contexts with fake devices, the devserver in this process and a real LiveKit server
// on loopback. Needs builds of the web client and the devserver, and the LiveKit server
// (scripts/livekit/build-server). Usage: node bench/web/call-answer.mjs [runs, default 7]
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const { chromium } = createRequire(join(root, 'e2e/package.json'))('playwright-core');
const runs = Number(process.argv[2] ?? 7);
const ALBORZ = 'alborz.localhost';
const ALI = 'علی رضایی';
const MARYAM = 'مریم حسینی';

const freePort = () =>
  new Promise((done) => {
    const server = createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });

async function startMediaServer() {
  const port = await freePort();
  const child = spawn(join(root, 'scripts/livekit/run-server'), [], { env: { ...process.env, BRAXO_LIVEKIT_PORT: String(port) }, stdio: 'ignore' });
  for (const deadline = Date.now() + 30_000; ; ) {
    if (child.exitCode !== null) throw new Error(`LiveKit server exited with ${child.exitCode}; build it with scripts/livekit/build-server`);
    if (await fetch(`http://127.0.0.1:${port}/`).then((r) => r.ok, () => false)) break;
    if (Date.now() > deadline) throw new Error('LiveKit server did not start');
    await new Promise((r) => setTimeout(r, 200));
  }
  return { url: `ws://127.0.0.1:${port}`, stop: () => child.kill('SIGTERM') };
}

const media = await startMediaServer();
process.env.BRAXO_LIVEKIT_URL = media.url;
const { startDevserver } = await import(join(root, 'devserver/dist/start.js'));
const tlsDir = mkdtempSync(join(tmpdir(), 'braxo-call-bench-'));
const devserver = await startDevserver({ port: 0, tlsPort: 0, tlsDir, announce: () => {}, seed: { demo: true }, settings: { webDist: join(root, 'web/dist') } });
const origin = `https://${ALBORZ}:${devserver.tlsPort}`;
const browser = await chromium.launch({
  executablePath: process.env.BRAXO_CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: [
    '--no-sandbox',
    '--use-fake-ui-for-media-stream',
    '--use-fake-device-for-media-stream',
    '--autoplay-policy=no-user-gesture-required',
    `--ignore-certificate-errors-spki-list=${devserver.tls.spkiSha256}`,
  ],
});

async function signIn(email) {
  const context = await browser.newContext({ locale: 'fa-IR', viewport: { width: 1280, height: 900 } });
  await context.grantPermissions(['camera', 'microphone'], { origin });
  const page = await context.newPage();
  await page.goto(`${origin}/panel`);
  await page.getByLabel('نام کاربری').fill(email);
  await page.getByLabel('رمز عبور', { exact: true }).fill('braxo-demo');
  await page.getByRole('button', { name: 'ورود', exact: true }).click();
  await page.getByRole('navigation', { name: 'گفتگوها' }).waitFor();
  return page;
}

const callView = (page) => page.getByRole('dialog').filter({ has: page.getByRole('toolbar', { name: 'کنترل‌های تماس' }) });

// In the callee's page: the moment the answer button is pressed, and the first presented frame
// of the caller's video, both on the page's own clock.
const WATCH = `(() => {
  window.__answeredAt = null;
  window.__firstFrameAt = null;
  document.addEventListener('click', (event) => {
    if (event.target.closest('button')?.textContent.includes('پاسخ به تماس')) window.__answeredAt = performance.now();
  }, true);
  const watch = () => {
    for (const video of document.querySelectorAll('figure[aria-label="${ALI}"] video')) {
      if (video.__watched) continue;
      video.__watched = true;
      video.requestVideoFrameCallback(() => { window.__firstFrameAt ??= performance.now(); });
    }
  };
  window.__frameWatch?.disconnect();
  window.__frameWatch = new MutationObserver(watch);
  window.__frameWatch.observe(document.body, { subtree: true, childList: true });
})()`;

const ali = await signIn(`user1@${ALBORZ}`);
const maryam = await signIn(`user2@${ALBORZ}`);
await ali.getByRole('navigation', { name: 'گفتگوها' }).getByRole('link').filter({ hasText: MARYAM }).first().click();

const samples = [];
try {
  for (let run = 0; run < runs; run += 1) {
    await ali.getByRole('button', { name: 'شروع تماس' }).click();
    // Connected and ringing: Ali turns his camera on while he waits.
    await callView(ali).getByText('در حال زنگ زدن…').waitFor();
    await callView(ali).getByRole('button', { name: 'روشن کردن دوربین' }).click();
    await callView(ali).getByRole('button', { name: 'خاموش کردن دوربین' }).waitFor();
    const ring = maryam.getByRole('alertdialog', { name: 'تماس ورودی' });
    await ring.waitFor();
    await maryam.evaluate(WATCH);
    await ring.getByRole('button', { name: 'پاسخ به تماس' }).click();
    await maryam.waitForFunction(() => window.__firstFrameAt !== null, null, { timeout: 30_000 });
    samples.push(await maryam.evaluate(() => window.__firstFrameAt - window.__answeredAt));
    await callView(maryam).getByRole('button', { name: 'خروج از تماس' }).click();
    const notice = ali.getByRole('alert').filter({ hasText: 'تماس پایان یافت' });
    await notice.waitFor();
    await notice.getByRole('button', { name: 'باشه' }).click();
    await ali.getByRole('button', { name: 'شروع تماس' }).waitFor();
  }
} finally {
  await browser.close();
  await devserver.close();
  media.stop();
  rmSync(tlsDir, { recursive: true, force: true });
}

const sorted = [...samples].sort((a, b) => a - b);
const median = sorted[Math.floor(sorted.length / 2)];
console.log(`answer to first remote video frame over ${samples.length} calls: median ${median.toFixed(0)} ms, min ${sorted[0].toFixed(0)} ms, max ${sorted.at(-1).toFixed(0)} ms`);
console.log(`samples (ms): ${samples.map((s) => s.toFixed(0)).join(', ')}`);
