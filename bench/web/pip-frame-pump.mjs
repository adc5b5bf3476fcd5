#!/usr/bin/env node
// CPU use of the call pop-out's frame pump: four fake cameras (1280×720 unless told) playing in Chromium, first
// without and then with the pump encoding WebP stills of them onto the relay channel. Reports the
// CPU time of all Chromium processes per second of wall time for both phases, the difference (the
// relay's share of one core) and the stills per second.
//
// Usage: node bench/web/pip-frame-pump.mjs [--seconds 15] [--tracks 4] [--width 1280 --height 720]
// Needs the web client's node_modules and e2e's playwright-core; not part of the test command.
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { servePageBundle } from './page-bundle.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const option = (name, fallback) => {
  const index = process.argv.indexOf(`--${name}`);
  return index >= 0 ? Number(process.argv[index + 1]) : fallback;
};
const SECONDS = option('seconds', 15);
const TRACKS = option('tracks', 4);
// In a call the pump's own 480×270 elements make the adaptive stream send a smaller layer
// (640×360) once the main window's tiles are hidden; --width/--height measure either case.
const WIDTH = option('width', 1280);
const HEIGHT = option('height', 720);

const { chromium } = createRequire(join(root, 'e2e/package.json'))('playwright-core');
const bundle = await servePageBundle('bench/web/pip-frame-pump-page.ts', 'pump');
const origin = bundle.origin;

const browser = await chromium.launch({
  executablePath: process.env.BRAXO_CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--use-fake-ui-for-media-stream', '--use-fake-device-for-media-stream'],
});

/** CPU seconds of every Chromium process so far. */
async function cpuSeconds(cdp) {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  return processInfo.reduce((sum, p) => sum + p.cpuTime, 0);
}

try {
  const cdp = await browser.newBrowserCDPSession();
  const page = await browser.newPage();
  await page.goto(origin);
  const call = (what, ...args) => page.evaluate(async ({ what, args }) => (await import('/pump.js'))[what](...args), { what, args });
  await call('openCameras', TRACKS, WIDTH, HEIGHT);

  const measure = async () => {
    const cpu = await cpuSeconds(cdp);
    const started = Date.now();
    const before = await call('counters');
    await page.waitForTimeout(SECONDS * 1000);
    const after = await call('counters');
    const wall = (Date.now() - started) / 1000;
    return { core: (await cpuSeconds(cdp)) - cpu, wall, stills: after.stills - before.stills, bytes: after.bytes - before.bytes };
  };

  await page.waitForTimeout(2000);
  const idle = await measure();
  await call('startPump');
  await page.waitForTimeout(2000);
  const pumping = await measure();
  const steps = await call('stepCosts', 40);
  await call('stopAll');

  const share = (phase) => (100 * phase.core) / phase.wall;
  console.log(`cameras playing, no pump: ${share(idle).toFixed(1)} % of one core`);
  console.log(`with the frame pump:      ${share(pumping).toFixed(1)} % of one core`);
  console.log(`frame pump (difference):  ${(share(pumping) - share(idle)).toFixed(1)} % of one core`);
  console.log(`one still: drawing ${steps.draw.toFixed(1)} ms, encoding ${steps.encode.toFixed(1)} ms (wall time, page thread)`);
  console.log(`stills: ${(pumping.stills / pumping.wall).toFixed(1)} per second, ${(pumping.bytes / Math.max(1, pumping.stills) / 1024).toFixed(1)} KiB each`);
} finally {
  await browser.close();
  bundle.close();
}
