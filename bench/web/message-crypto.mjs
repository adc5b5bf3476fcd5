#!/usr/bin/env node
// Message encryption of a 2 MiB mail body in Chromium, as mail encrypts and decrypts bodies with
// the message key (AES-GCM 256; the base64 of the sealed bytes written and read in slices that
// give the page back between them). Reports the times and every main-thread long task (> 50 ms)
// while it runs. The goal: no main-thread task over 50 ms.
//
// Usage: node bench/web/message-crypto.mjs [--runs 3]
// Needs the web client's node_modules and e2e's playwright-core; not part of the test command.
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { servePageBundle } from './page-bundle.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const runsIndex = process.argv.indexOf('--runs');
const RUNS = runsIndex >= 0 ? Number(process.argv[runsIndex + 1]) : 3;

const { chromium } = createRequire(join(root, 'e2e/package.json'))('playwright-core');
const bundle = await servePageBundle('bench/web/message-crypto-page.ts', 'crypto');
const browser = await chromium.launch({ executablePath: process.env.BRAXO_CHROMIUM ?? '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
const summary = (tasks) => (tasks.length === 0 ? 'none' : `${tasks.length}, longest ${Math.max(...tasks).toFixed(0)} ms`);
let worst = 0;
try {
  const page = await browser.newPage();
  await page.goto(bundle.origin);
  const call = (what, ...args) => page.evaluate(async ({ what, args }) => (await import('/crypto.js'))[what](...args), { what, args });
  if ((await call('calibrate')).length === 0) throw new Error('this browser reports no long tasks: the run proves nothing');
  for (let run = 1; run <= RUNS; run += 1) {
    const result = await call('run', 2 * 1024 * 1024);
    if (!result.roundTrip) throw new Error('the decrypted body differs from the plain one');
    worst = Math.max(worst, ...result.longTasks, 0);
    console.log(
      `run ${run}: ${(result.plainBytes / 1048576).toFixed(2)} MiB body → ${(result.encryptedChars / 1048576).toFixed(2)} MiB encrypted text; ` +
        `encrypt ${result.encryptMs.toFixed(0)} ms, decrypt ${result.decryptMs.toFixed(0)} ms; main-thread long tasks: ${summary(result.longTasks)}`,
    );
  }
  console.log(`longest main-thread task while encrypting and decrypting: ${worst.toFixed(0)} ms (goal: none over 50 ms) ${worst > 50 ? 'FAIL' : 'ok'}`);
} finally {
  await browser.close();
  bundle.close();
}
process.exitCode = worst > 50 ? 1 : 0;
