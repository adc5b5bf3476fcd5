#!/usr/bin/env node
// Fills one person's inbox with 10,000 messages and measures, in Chromium, the time from choosing
// "پیام‌ها" in the rail to the first page of the inbox painted (each run from a fresh page load, so
// nothing is cached). Reports every run and the median.
//
// Usage: node bench/web/mail-inbox.mjs [--messages 10000] [--runs 5]
// Needs builds of the devserver and the web client. Not part of the test command.
import { join } from 'node:path';
import { randomUUID } from 'node:crypto';
import { ALBORZ, startRig } from './chat-bench-rig.mjs';

const root = new URL('../..', import.meta.url).pathname;
const { MailRepository } = await import(join(root, 'devserver/dist/mail/repository.js'));
const { uuidV7 } = await import(join(root, 'devserver/dist/chat/uuid7.js'));

const argument = (name, fallback) => {
  const index = process.argv.indexOf(name);
  return index >= 0 ? Number(process.argv[index + 1]) : fallback;
};
const MESSAGES = argument('--messages', 10_000);
const RUNS = argument('--runs', 5);

const rig = await startRig();
try {
  const db = rig.devserver.app.devserver.db;
  const mail = new MailRepository(db);
  const reader = rig.userId('user1@alborz.localhost');
  const sender = rig.userId('user2@alborz.localhost');
  const seedStart = performance.now();
  const start = Date.now() - MESSAGES * 60_000;
  db.transaction(() => {
    for (let n = 0; n < MESSAGES; n += 1) {
      const ms = start + n * 60_000;
      const id = uuidV7(ms);
      const at = new Date(ms).toISOString();
      const body = `<p>متن پیام شماره ${n} برای سنجش صندوق ورودی بزرگ.</p>`;
      mail.insertMessage({ id, organizationId: ALBORZ, senderId: sender, subject: `پیام آزمایشی ${n}`, body, snippet: `متن پیام شماره ${n}`, status: 'sent', isEncrypted: false, parentId: null, createdAt: at });
      mail.insertRecipients(id, [{ userId: reader, type: 'to' }]);
      mail.insertState(id, sender, at, true);
      mail.insertState(id, reader, at, n % 3 === 0);
      if (n % 500 === 0) mail.setTags(ALBORZ, id, ['سنجش'], randomUUID);
    }
  })();
  console.log(`seeded ${MESSAGES} messages in ${Math.round(performance.now() - seedStart)} ms`);

  const { page } = await rig.signIn('user1@alborz.localhost');
  const runs = [];
  for (let run = 0; run < RUNS; run += 1) {
    await page.goto(`${rig.origin}/panel/chat`);
    await page.getByRole('navigation', { name: 'گفتگوها' }).waitFor();
    runs.push(
      await page.evaluate(async () => {
        const link = [...document.querySelectorAll('.rail-item')].find((element) => element.textContent?.includes('پیام‌ها'));
        const begin = performance.now();
        link.click();
        await new Promise((resolve) => {
          const check = () => (document.querySelector('.mail-row:not(.mail-row-placeholder)') ? resolve() : requestAnimationFrame(check));
          check();
        });
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
        return performance.now() - begin;
      }),
    );
  }
  const sorted = [...runs].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  console.log(`route to first page painted: ${runs.map((ms) => Math.round(ms)).join(', ')} ms; median ${Math.round(median)} ms (goal ≤ 300 ms)`);
} finally {
  await rig.stop();
}
