#!/usr/bin/env node
// Uploads 1 GiB (16 files of 64 MiB, the devserver taking at most 100 MiB a file) through the
// drive's upload queue in Chromium and reports how much the page's memory grows meanwhile: the
// JavaScript heap and the resident memory of the renderer processes, sampled every 250 ms. The
// browser streams each file from disk, so neither should grow by anything like a file's size.
//
// Usage: node bench/web/drive-upload-memory.mjs [--files 16] [--mib 64]
// Needs builds of the devserver and the web client. Not part of the test command.
import { openSync, closeSync, ftruncateSync, mkdtempSync, readFileSync, rmSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startRig } from './chat-bench-rig.mjs';

const argument = (name, fallback) => {
  const index = process.argv.indexOf(name);
  return index >= 0 ? Number(process.argv[index + 1]) : fallback;
};
const FILES = argument('--files', 16);
const MIB = argument('--mib', 64);
const EMAIL = 'user4@alborz.localhost';
const GOAL_MIB = 64;

const work = mkdtempSync(join(tmpdir(), 'braxo-drive-upload-'));
const paths = [];
for (let index = 0; index < FILES; index += 1) {
  const path = join(work, `بخش ${index + 1}.bin`);
  const fd = openSync(path, 'w');
  // Real bytes, not a sparse file: a page of pattern per MiB is enough to make it so.
  const chunk = Buffer.alloc(1024 * 1024, index + 1);
  for (let mib = 0; mib < MIB; mib += 1) writeSync(fd, chunk);
  ftruncateSync(fd, MIB * 1024 * 1024);
  closeSync(fd);
  paths.push(path);
}
const totalBytes = FILES * MIB * 1024 * 1024;

const rig = await startRig({ driveQuotaBytes: 4 * totalBytes, databasePath: join(work, 'devserver.sqlite') });
try {
  const { page } = await rig.signIn(EMAIL);
  await page.getByRole('button', { name: 'فضای من' }).first().click();
  await page.getByRole('heading', { name: 'فضای من', level: 1 }).waitFor();
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  const browserSession = await rig.browser.newBrowserCDPSession();

  const rendererRss = async () => {
    const { processInfo } = await browserSession.send('SystemInfo.getProcessInfo');
    let kib = 0;
    for (const { type, id } of processInfo) {
      if (type !== 'renderer') continue;
      try {
        kib += Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${id}/status`, 'utf8'))?.[1] ?? 0);
      } catch {
        // The process has gone.
      }
    }
    return kib * 1024;
  };
  const heapUsed = async () => {
    const { metrics } = await session.send('Performance.getMetrics');
    return metrics.find((metric) => metric.name === 'JSHeapUsedSize').value;
  };
  await session.send('HeapProfiler.collectGarbage');
  const base = { heap: await heapUsed(), rss: await rendererRss() };
  const peak = { ...base };

  const started = performance.now();
  await page.getByLabel('انتخاب فایل برای بارگذاری').setInputFiles(paths);
  const queue = page.getByRole('region', { name: 'صف بارگذاری' });
  await queue.waitFor();
  let done = false;
  const sampler = (async () => {
    while (!done) {
      const [heap, rss] = await Promise.all([heapUsed(), rendererRss()]);
      peak.heap = Math.max(peak.heap, heap);
      peak.rss = Math.max(peak.rss, rss);
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
  })();
  await queue.waitFor({ state: 'detached', timeout: 30 * 60_000 });
  done = true;
  await sampler;
  const seconds = (performance.now() - started) / 1000;

  const stored = rig.devserver.app.devserver.db
    .prepare("SELECT COUNT(*) AS files, COALESCE(SUM(size_bytes), 0) AS bytes FROM drive_nodes WHERE owner_id = ? AND name LIKE 'بخش %'")
    .get(rig.userId(EMAIL));
  const mib = (bytes) => (bytes / 1024 / 1024).toFixed(1);
  console.log(`uploaded ${stored.files} files, ${mib(stored.bytes)} MiB, in ${seconds.toFixed(1)} s (${mib(stored.bytes / seconds)} MiB/s)`);
  console.log(`page JS heap: ${mib(base.heap)} → peak ${mib(peak.heap)} MiB (growth ${mib(peak.heap - base.heap)} MiB)`);
  console.log(`renderer resident memory: ${mib(base.rss)} → peak ${mib(peak.rss)} MiB (growth ${mib(peak.rss - base.rss)} MiB)`);
  const growth = Math.max(peak.heap - base.heap, peak.rss - base.rss) / 1024 / 1024;
  if (stored.bytes !== totalBytes) console.log('NOT every byte arrived');
  console.log(growth < GOAL_MIB ? `within the ${GOAL_MIB} MiB goal` : `OVER the ${GOAL_MIB} MiB goal`);
} finally {
  await rig.stop();
  rmSync(work, { recursive: true, force: true });
}
