#!/usr/bin/env node
// Drags a sticky note across a board of 50 notes in Chromium, as a person does with the mouse,
// and reports the frame intervals while it moves (95th percentile, longest) and every request
// the page made between pressing and releasing the button (there should be none: the move is
// saved once, in the next save round after the release).
//
// Usage: node bench/web/sticky-drag.mjs [--notes 50] [--moves 120] [--runs 3]
// Needs builds of the devserver and the web client. Not part of the test command.
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ALBORZ, startRig } from './chat-bench-rig.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const { StickyNoteStore } = await import(join(root, 'devserver/dist/notes/sticky-notes.js'));

const argument = (name, fallback) => {
  const index = process.argv.indexOf(name);
  return index >= 0 ? Number(process.argv[index + 1]) : fallback;
};
const NOTES = argument('--notes', 50);
const MOVES = argument('--moves', 120);
const RUNS = argument('--runs', 3);
const EMAIL = 'user3@alborz.localhost';
const GREEN = { id: 'color-green', colorHeader: '#AFDA9F', colorBody: '#BCDEAF', colorText: '#18181A' };

const rig = await startRig();
try {
  const db = rig.devserver.app.devserver.db;
  const store = new StickyNoteStore(db);
  const owner = { organizationId: ALBORZ, userId: rig.userId(EMAIL) };
  const now = new Date().toISOString();
  db.transaction(() => {
    for (let index = 0; index < NOTES; index += 1) {
      // Half lists, half rich text, spread over a board that fits the window, so nothing is moved back in.
      const body = index % 2 === 0 ? `[x] کار ${index}\n[ ] پیگیری ${index}\n[ ] گزارش ${index}` : `<p>یادداشت ${index}</p><p>متن نمونه برای نوت شماره ${index}</p>`;
      store.create(owner, { title: `نوت ${index + 1}`, body, colors: GREEN, position: { x: (index % 10) * 40, y: Math.floor(index / 10) * 60 }, size: { width: 240, height: 160 } }, now);
    }
  })();

  const { page } = await rig.signIn(EMAIL);
  await page.goto(`${rig.origin}/panel/sticky-note`);
  const cards = page.getByRole('region', { name: 'بورد نوت‌ها' }).getByRole('article');
  await page.waitForFunction((count) => document.querySelectorAll('.sticky-card').length === count, NOTES);
  await page.waitForLoadState('networkidle');

  const results = [];
  for (let run = 0; run < RUNS; run += 1) {
    // The last cards lie on top of the others, so the press lands on their titles.
    const title = cards.nth(NOTES - 1 - run).locator(".sticky-title");
    const box = await title.boundingBox();
    const requests = [];
    const onRequest = (request) => requests.push(`${request.method()} ${new URL(request.url()).pathname}`);
    await page.evaluate(() => {
      window.__frames = [];
      let last = performance.now();
      const tick = (at) => {
        window.__frames.push(at - last);
        last = at;
        if (window.__recording) requestAnimationFrame(tick);
      };
      window.__recording = true;
      requestAnimationFrame((at) => {
        last = at;
        requestAnimationFrame(tick);
      });
    });
    const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
    await page.mouse.move(x, y);
    page.on('request', onRequest);
    await page.mouse.down();
    for (let step = 1; step <= MOVES; step += 1) await page.mouse.move(x + step * 4, y + Math.sin(step / 8) * 120 + step);
    // The release is saved by the next round (at once when a round fell due during the drag).
    const saved = page.waitForResponse((response) => response.request().method() === 'PATCH', { timeout: 8000 });
    page.off('request', onRequest);
    await page.mouse.up();
    const frames = await page.evaluate(() => {
      window.__recording = false;
      return window.__frames.slice(1);
    });
    frames.sort((a, b) => a - b);
    const p95 = frames[Math.min(frames.length - 1, Math.floor(frames.length * 0.95))];
    results.push({ p95, longest: frames.at(-1), frames: frames.length, requests });
    console.log(`run ${run + 1}: ${frames.length} frames, p95 ${p95.toFixed(1)} ms, longest ${frames.at(-1).toFixed(1)} ms, requests during the drag: ${requests.length ? requests.join(', ') : 'none'}`);
    await saved;
  }
  const worst = Math.max(...results.map((result) => result.p95));
  const anyRequest = results.some((result) => result.requests.length > 0);
  console.log(`${NOTES} notes: frame p95 ${results.map((result) => result.p95.toFixed(1)).join(' / ')} ms; ${anyRequest ? 'requests during a drag' : 'no request during any drag'}`);
  console.log(worst <= 20 && !anyRequest ? 'within the goal (p95 ≤ 20 ms, no request)' : 'OVER the goal (p95 ≤ 20 ms, no request)');
} finally {
  await rig.stop();
}
