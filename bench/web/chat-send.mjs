#!/usr/bin/env node
// Sends messages from the composer in Chromium and reports, per message, the time from pressing
// Enter to the message on screen (the optimistic copy, painted) and to the server's copy taking
// its place (its sending mark gone).
//
// Usage: node bench/web/chat-send.mjs [--messages 30]
// Needs builds of the devserver and the web client. Not part of the test command.
import { startRig } from './chat-bench-rig.mjs';

const index = process.argv.indexOf('--messages');
const MESSAGES = index >= 0 ? Number(process.argv[index + 1]) : 30;

const rig = await startRig();
try {
  const conversationId = rig.conversationId('تیم آلبرز');
  const { page } = await rig.signIn('user1@alborz.localhost');
  await page.evaluate((id) => document.querySelector(`a[href="/panel/chat/${id}"]`).click(), conversationId);
  await page.waitForSelector('.chat-editor');

  const timings = await page.evaluate(async (count) => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
    const articleWith = (text) => [...document.querySelectorAll('article')].find((article) => article.textContent.includes(text));
    const confirmed = (article) => !!article.querySelector('[aria-label="ارسال شده"], [aria-label="خوانده شده"]');
    const results = [];
    for (let n = 0; n < count; n += 1) {
      const text = `اندازه‌گیری ارسال ${n} ${Math.random().toString(36).slice(2, 8)}`;
      const editor = document.querySelector('.chat-editor');
      editor.focus();
      document.execCommand('insertText', false, text);
      await frame();
      const pressed = performance.now();
      editor.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter', keyCode: 13, bubbles: true, cancelable: true }));
      let shown = null;
      let replaced = null;
      const deadline = pressed + 15000;
      while (replaced === null && performance.now() < deadline) {
        const at = await frame();
        const article = articleWith(text);
        if (article && shown === null) shown = at;
        if (article && confirmed(article)) replaced = at;
      }
      results.push({ shownMs: shown - pressed, replacedMs: replaced === null ? null : replaced - pressed });
    }
    return results;
  }, MESSAGES);

  const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
  };
  const shown = timings.map((t) => t.shownMs);
  const replaced = timings.map((t) => t.replacedMs).filter((ms) => ms !== null);
  const report = {
    messages: MESSAGES,
    shownMedianMs: Math.round(median(shown) * 10) / 10,
    shownWorstMs: Math.round(Math.max(...shown) * 10) / 10,
    replacedMedianMs: Math.round(median(replaced) * 10) / 10,
    replacedWorstMs: Math.round(Math.max(...replaced) * 10) / 10,
    notReplaced: timings.length - replaced.length,
  };
  console.log(JSON.stringify(report, null, 2));
} finally {
  await rig.stop();
}
