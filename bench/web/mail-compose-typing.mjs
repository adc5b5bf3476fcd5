#!/usr/bin/env node
// Keystroke to paint in the mail compose page with a 300 KB body, in Chromium against the
// devserver. The body comes back from the draft's local copy, the cursor goes to its end, and
// keys are typed at a steady pace for long enough that the copy (the whole body read from the
// editor and written to local storage every 2 s while typing) is written several times meanwhile;
// every keystroke's time from its keydown to the next frame painted is recorded.
//
// Usage: node bench/web/mail-compose-typing.mjs [--keys 300] [--body-kb 300]
// Needs builds of the devserver and the web client. Not part of the test command.
import { startRig } from './chat-bench-rig.mjs';

const argument = (name, fallback) => {
  const index = process.argv.indexOf(name);
  return index >= 0 ? Number(process.argv[index + 1]) : fallback;
};
const KEYS = argument('--keys', 300);
const BODY_BYTES = argument('--body-kb', 300) * 1024;

const paragraph = '<p>این بند برای سنجش ویرایشگر نامه نوشته شده است و متن آن چند بار تکرار می‌شود تا بدنه بزرگ شود. </p>';
let body = '';
while (Buffer.byteLength(body) < BODY_BYTES) body += paragraph;

const rig = await startRig();
try {
  const { page } = await rig.signIn('user1@alborz.localhost');
  const userId = rig.userId('user1@alborz.localhost');
  await page.evaluate(
    ({ key, copy }) => localStorage.setItem(key, JSON.stringify(copy)),
    {
      key: `braxo-desk.compose-draft-fallback.${encodeURIComponent(new URL(rig.origin).host)}.${encodeURIComponent(userId)}.compose`,
      copy: { draftId: null, version: null, subject: 'سنجش', content: body, to: [], cc: [], bcc: [], tags: [], attachment_ids: [], attachments: [], savedAt: new Date().toISOString() },
    },
  );
  await page.goto(`${rig.origin}/panel/compose`);
  const editor = page.getByRole('textbox', { name: 'محتوای پیام' });
  await editor.waitFor();
  await page.waitForFunction(() => (document.querySelector('.compose-editor-body')?.textContent?.length ?? 0) > 100_000, null, { timeout: 120_000 }).catch(async (error) => {
    console.log(await page.evaluate(() => [document.querySelector('.compose-editor-body')?.textContent?.length, Object.keys(localStorage)]));
    throw error;
  });
  const bodyBytes = await page.evaluate(() => new Blob([document.querySelector('.compose-editor-body').innerHTML]).size);
  await editor.evaluate((element) => {
    element.focus();
    const range = document.createRange();
    range.selectNodeContents(element);
    range.collapse(false);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
  });
  await page.evaluate(() => {
    window.__delays = [];
    window.__writes = 0;
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (key.startsWith('braxo-desk.compose-draft-fallback.')) window.__writes += 1;
      return setItem.call(this, key, value);
    };
    document.addEventListener(
      'keydown',
      (event) => {
        const start = event.timeStamp;
        requestAnimationFrame(() => setTimeout(() => window.__delays.push(performance.now() - start), 0));
      },
      true,
    );
  });
  const started = Date.now();
  for (let n = 0; n < KEYS; n += 1) {
    // A key with a keydown (characters outside the keyboard layout are inserted without one).
    await page.keyboard.type('b');
    await page.waitForTimeout(40);
  }
  await page.waitForFunction((count) => window.__delays.length >= count, KEYS);
  const { delays, writes } = await page.evaluate(() => ({ delays: window.__delays, writes: window.__writes }));
  const sorted = [...delays].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  console.log(`body ${Math.round(bodyBytes / 1024)} KB, ${KEYS} keys over ${((Date.now() - started) / 1000).toFixed(1)} s, ${writes} safety-copy writes meanwhile`);
  console.log(`keystroke to paint: median ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms, worst ${at(1).toFixed(1)} ms (goal p95 ≤ 50 ms)`);
} finally {
  await rig.stop();
}
