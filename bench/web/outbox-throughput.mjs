#!/usr/bin/env node
// Replays 1,000 queued chat sends from the offline outbox against the devserver and reports
// the writes the server stored per second, from the first request to the last answer. Answers
// that are errors do not count; a run where any write failed or went unanswered says so and
// exits with status 1.
//
// The rows are written into the page's "braxo-offline" database the way the outbox stores
// them; reloading the page makes the window's drainer replay them.
//
// Usage: node bench/web/outbox-throughput.mjs [--writes 1000]
// Needs builds of the devserver and the web client. Not part of the test command.
import { startRig } from './chat-bench-rig.mjs';

const index = process.argv.indexOf('--writes');
const WRITES = index >= 0 ? Number(process.argv[index + 1]) : 1000;

const rig = await startRig();
try {
  const conversationId = rig.conversationId('تیم آلبرز');
  const userId = rig.userId('user1@alborz.localhost');
  const before = rig.messageCount(conversationId);
  const { page } = await rig.signIn('user1@alborz.localhost');

  await page.evaluate(
    async ({ count, conversationId, userId }) => {
      const db = await new Promise((resolve, reject) => {
        const open = indexedDB.open('braxo-offline');
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(open.error);
      });
      let counter = 0;
      const uuid7 = () => {
        const time = Date.now().toString(16).padStart(12, '0');
        const random = [...crypto.getRandomValues(new Uint8Array(8))].map((b) => b.toString(16).padStart(2, '0')).join('');
        const sequence = (counter++).toString(16).padStart(3, '0');
        return `${time.slice(0, 8)}-${time.slice(8)}-7${sequence}-${'89ab'[counter % 4]}${random.slice(0, 3)}-${random.slice(3, 15)}`;
      };
      const tx = db.transaction('outbox', 'readwrite');
      for (let seq = 1; seq <= count; seq += 1) {
        const id = uuid7();
        tx.objectStore('outbox').put({
          opId: uuid7(),
          type: 'chat.send',
          entityId: id,
          scope: conversationId,
          userId,
          payload: { id, conversationId, content: `<p>پیام صف شمارهٔ ${seq}</p>`, replyToId: null, attachmentIds: [] },
          seq,
          status: 'pending',
          attempts: 0,
          nextAttemptAt: 0,
        });
      }
      await new Promise((resolve, reject) => {
        tx.oncomplete = resolve;
        tx.onerror = () => reject(tx.error);
      });
      db.close();
    },
    { count: WRITES, conversationId, userId },
  );

  const sendPath = `/v1/chat/conversations/${conversationId}/messages`;
  const isSend = (request) => request.method() === 'POST' && new URL(request.url()).pathname === sendPath;
  let first = null;
  let last = null;
  let stored = 0;
  const failures = new Map();
  page.on('request', (request) => {
    if (isSend(request)) first ??= performance.now();
  });
  page.on('response', (response) => {
    if (!isSend(response.request())) return;
    last = performance.now();
    if (response.status() === 201) stored += 1;
    else failures.set(response.status(), (failures.get(response.status()) ?? 0) + 1);
  });
  page.on('requestfailed', (request) => {
    if (isSend(request)) failures.set('no answer', (failures.get('no answer') ?? 0) + 1);
  });
  await page.reload();
  const deadline = performance.now() + 300_000;
  while (stored < WRITES && performance.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 200));

  // The server's own count is what was stored; the answers only time it.
  const delivered = rig.messageCount(conversationId) - before;
  const seconds = (last - first) / 1000;
  const report = {
    writes: WRITES,
    delivered,
    seconds: Number(seconds.toFixed(2)),
    writesPerSecond: Math.round(delivered / seconds),
    failedAnswers: Object.fromEntries(failures),
  };
  console.log(JSON.stringify(report, null, 2));
  if (delivered !== WRITES || failures.size > 0) {
    console.error(
      `FAILED: the server stored ${delivered} of ${WRITES} writes` +
        (failures.size > 0 ? `; answers that were not 201: ${JSON.stringify(Object.fromEntries(failures))}` : '') +
        (stored < WRITES && performance.now() >= deadline ? '; the run timed out' : ''),
    );
    process.exitCode = 1;
  }
} finally {
  await rig.stop();
}
