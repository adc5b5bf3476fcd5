#!/usr/bin/env node
// Replays 1,000 queued chat sends from the offline outbox against the devserver and reports
// the writes the server stored per second, from the first request to the last answer. Answers
// that are errors do not count; a run where any write failed or went unanswered says so and
// exits with status 1.
//
// The rows are written into the page's "braxo-offline" database the way the outbox stores
// them; reloading the page makes the window's drainer replay them.
//
// With `--conversations N` the writes are spread over N conversations of the person (in turn),
// which the drainer may replay side by side. `--profile` also prints where the time went: the
// request timings Chromium reports (request to first byte of the answer, and the page's own time
// from one answer to the next request of the same conversation) and the functions that took the
// most of the page's main thread.
//
// Usage: node bench/web/outbox-throughput.mjs [--writes 1000] [--conversations 1] [--open] [--floor] [--profile]
// Needs builds of the devserver and the web client. Not part of the test command.
import diagnostics from 'node:diagnostics_channel';
import { loadavg } from 'node:os';
import { startRig } from './chat-bench-rig.mjs';

const option = (name, fallback) => {
  const index = process.argv.indexOf(`--${name}`);
  return index >= 0 ? Number(process.argv[index + 1]) : fallback;
};
const WRITES = option('writes', 1000);
const CONVERSATIONS = option('conversations', 1);
const PROFILE = process.argv.includes('--profile');
const FLOOR = process.argv.includes('--floor');
// With `--open` the replay runs with the first conversation open on screen, its messages shown.
const OPEN = process.argv.includes('--open');

const rig = await startRig();
try {
  const team = rig.conversationId('تیم آلبرز');
  const conversationIds = [team];
  for (let n = 2; n <= CONVERSATIONS; n += 1) conversationIds.push(rig.createGroupLike(team, `گروه سنجش ${n}`));
  const userId = rig.userId('user1@alborz.localhost');
  const countAll = () => conversationIds.reduce((sum, id) => sum + rig.messageCount(id), 0);
  const { page } = await rig.signIn('user1@alborz.localhost');
  if (FLOOR) {
    // Once from a page of the same origin that runs none of the app, then from the signed-in window.
    const bare = await page.context().newPage();
    await bare.goto(`${rig.origin}/robots.txt`);
    await measureFloor(bare, conversationIds[0], 'a page without the app');
    await bare.close();
    await measureFloor(page, conversationIds[0], 'the signed-in window');
  }
  const before = countAll();

  await page.evaluate(
    async ({ count, conversationIds, userId }) => {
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
        const conversationId = conversationIds[(seq - 1) % conversationIds.length];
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
    { count: WRITES, conversationIds, userId },
  );

  const sendPaths = new Set(conversationIds.map((id) => `/v1/chat/conversations/${id}/messages`));
  const isSend = (request) => request.method() === 'POST' && sendPaths.has(new URL(request.url()).pathname);
  const timings = [];
  // The devserver runs in this process: its own time per send, from the request's arrival to
  // the answer handed to the socket, and what else the page asked of it meanwhile.
  const serverTimes = [];
  const otherRequests = new Map();
  if (PROFILE) {
    const arrived = new WeakMap();
    diagnostics.subscribe('http.server.request.start', ({ request, response }) => {
      const path = new URL(request.url, 'https://x').pathname;
      if (request.method === 'POST' && sendPaths.has(path)) arrived.set(response, performance.now());
      else if (first !== null) otherRequests.set(`${request.method} ${path}`, (otherRequests.get(`${request.method} ${path}`) ?? 0) + 1);
    });
    diagnostics.subscribe('http.server.response.finish', ({ response }) => {
      const start = arrived.get(response);
      if (start !== undefined) serverTimes.push(performance.now() - start);
    });
  }
  let first = null;
  let last = null;
  let stored = 0;
  const failures = new Map();
  // The CPU time of the page's main thread per write: what the page itself spends, which the
  // machine's load moves much less than the rate.
  const metrics = await page.context().newCDPSession(page);
  const taskSeconds = async () =>
    (await metrics.send('Performance.getMetrics')).metrics.find((metric) => metric.name === 'ThreadTime').value;
  let taskAtFirst = null;
  page.on('request', (request) => {
    if (!isSend(request) || first !== null) return;
    first = performance.now();
    taskAtFirst = taskSeconds();
  });
  page.on('response', (response) => {
    if (!isSend(response.request())) return;
    last = performance.now();
    if (PROFILE) timings.push({ path: new URL(response.url()).pathname, timing: response.request().timing() });
    if (response.status() === 201) stored += 1;
    else failures.set(response.status(), (failures.get(response.status()) ?? 0) + 1);
  });
  page.on('requestfailed', (request) => {
    if (isSend(request)) failures.set('no answer', (failures.get('no answer') ?? 0) + 1);
  });
  const cdp = PROFILE ? await page.context().newCDPSession(page) : null;
  if (OPEN) await page.goto(`${rig.origin}/panel/chat/${conversationIds[0]}`);
  else await page.reload();
  await metrics.send('Performance.enable');
  if (cdp) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
    await cdp.send('Profiler.start');
  }
  const deadline = performance.now() + 300_000;
  while (stored < WRITES && performance.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 200));

  const taskAtLast = await taskSeconds();
  if (cdp) {
    printProfile((await cdp.send('Profiler.stop')).profile, timings);
    console.log(`devserver (sharing this process with the browser's driver), a send's arrival to its answer finished: median ${median(serverTimes).toFixed(2)} ms of ${serverTimes.length}`);
    console.log(`other requests during the replay: ${JSON.stringify(Object.fromEntries(otherRequests))}`);
  }

  // The server's own count is what was stored; the answers only time it.
  const delivered = countAll() - before;
  const seconds = (last - first) / 1000;
  const report = {
    writes: WRITES,
    conversations: CONVERSATIONS,
    delivered,
    seconds: Number(seconds.toFixed(2)),
    writesPerSecond: Math.round(delivered / seconds),
    pageMainThreadCpuPerWrite: `${(((taskAtLast - (await taskAtFirst)) * 1000) / WRITES).toFixed(2)} ms`,
    loadAverage: loadavg()[0].toFixed(1),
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

/**
 * The least a send can take from this page: the same sends one after another with bare
 * `fetch` and nothing else — no outbox, no query cache, no answer parsed against its schema
 * (the window's live channel still gets the echo of each).
 */
async function measureFloor(page, conversationId, where) {
  const { accessToken } = await (
    await rig.devserver.app.inject({
      method: 'POST',
      url: '/v1/auth/login',
      headers: { host: new URL(rig.origin).host, 'content-type': 'application/json' },
      payload: JSON.stringify({ email: 'user1@alborz.localhost', password: 'braxo-demo' }),
    })
  ).json();
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  const busy = async () => (await session.send('Performance.getMetrics')).metrics.find((metric) => metric.name === 'ThreadTime').value;
  const busyBefore = await busy();
  const result = await page.evaluate(
    async ({ url, token, count }) => {
      const ids = [];
      for (let n = 0; n < count; n += 1) ids.push(crypto.randomUUID().replace(/^(.{14})./, (_, head) => `${head}7`));
      const started = performance.now();
      let ok = 0;
      for (const id of ids) {
        const response = await fetch(url, {
          method: 'POST',
          headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
          body: JSON.stringify({ id, content: '<p>پیام کف سنجش</p>', replyToId: null, attachmentIds: [] }),
        });
        await response.json();
        if (response.status === 201) ok += 1;
      }
      return { ok, ms: performance.now() - started };
    },
    { url: `${rig.origin}/v1/chat/conversations/${conversationId}/messages`, token: accessToken, count: 300 },
  );
  const busyPerSend = (((await busy()) - busyBefore) * 1000) / result.ok;
  await session.detach();
  console.log(
    `floor: ${result.ok} bare fetch sends from ${where}, ${Math.round((result.ok / result.ms) * 1000)} sends/s, ` +
      `main thread CPU ${busyPerSend.toFixed(2)} ms per send`,
  );
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length === 0 ? NaN : sorted[Math.floor(sorted.length / 2)];
}

/** Request timings per send and the page's heaviest functions by their own time. */
function printProfile(profile, timings) {
  // Chromium's timings: startTime is epoch ms, the others ms after it (-1 when not known).
  const sends = timings
    .filter(({ timing }) => timing.responseEnd >= 0)
    .map(({ path, timing }) => ({
      path,
      start: timing.startTime,
      toFirstByte: timing.responseStart - Math.max(0, timing.requestStart),
      end: timing.startTime + timing.responseEnd,
    }))
    .sort((a, b) => a.start - b.start);
  const lastEnd = new Map();
  const pageGaps = [];
  for (const send of sends) {
    const previous = lastEnd.get(send.path);
    if (previous !== undefined) pageGaps.push(send.start - previous);
    lastEnd.set(send.path, send.end);
  }
  const ms = (value) => `${value.toFixed(2)} ms`;
  console.log(
    `per send (medians of ${sends.length}): request start to answer end ${ms(median(sends.map((s) => s.end - s.start)))}, ` +
      `request sent to first byte ${ms(median(sends.map((s) => s.toFirstByte)))}, ` +
      `answer end to the conversation's next request ${ms(median(pageGaps))}`,
  );
  const selfTime = new Map();
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  let total = 0;
  profile.samples.forEach((id, index) => {
    const node = byId.get(id);
    const delta = profile.timeDeltas[index] ?? 0;
    total += delta;
    const frame = node.callFrame;
    const name = `${frame.functionName || '(anonymous)'} ${frame.url.split('/').pop()}:${frame.lineNumber + 1}`;
    selfTime.set(name, (selfTime.get(name) ?? 0) + delta);
  });
  console.log(`page main thread over ${ms(total / 1000)}; most self time:`);
  for (const [name, micros] of [...selfTime].sort((a, b) => b[1] - a[1]).slice(0, 20)) {
    console.log(`  ${ms(micros / 1000).padStart(11)}  ${name}`);
  }
  // Time with the function anywhere on the stack (each function once per sample).
  const parentOf = new Map();
  for (const node of profile.nodes) for (const child of node.children ?? []) parentOf.set(child, node.id);
  const inclusive = new Map();
  profile.samples.forEach((id, index) => {
    const seen = new Set();
    for (let at = id; at !== undefined; at = parentOf.get(at)) {
      const frame = byId.get(at).callFrame;
      if (!frame.url) continue;
      const name = `${frame.functionName || '(anonymous)'} ${frame.url.split('/').pop()}:${frame.lineNumber + 1}`;
      if (seen.has(name)) continue;
      seen.add(name);
      inclusive.set(name, (inclusive.get(name) ?? 0) + (profile.timeDeltas[index] ?? 0));
    }
  });
  console.log('most time with the function on the stack:');
  for (const [name, micros] of [...inclusive].sort((a, b) => b[1] - a[1]).slice(0, 30)) {
    console.log(`  ${ms(micros / 1000).padStart(11)}  ${name}`);
  }
}
