#!/usr/bin/env node
// WebP preparation of a 12-megapixel photo (4000×3000 JPEG) in Chromium, as the chat prepares a
// picked photo: re-encoded in a worker to WebP (quality 0.85, longer side 2560) with a 4×3 blur
// hash. Reports the time and every main-thread long task (> 50 ms) while it runs, against the
// same encode done on the page. The goal: no main-thread task over 50 ms in the worker run.
//
// Usage: node bench/web/webp-prepare.mjs [--runs 3]
// Needs the web client's node_modules and e2e's playwright-core; not part of the test command.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, extname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const runsIndex = process.argv.indexOf('--runs');
const RUNS = runsIndex >= 0 ? Number(process.argv[runsIndex + 1]) : 3;

const { build } = await import(createRequire(join(root, 'web/package.json')).resolve('vite'));
const { chromium } = createRequire(join(root, 'e2e/package.json'))('playwright-core');

// The page bundle and its worker chunk are served as built, from one loopback origin.
const outDir = mkdtempSync(join(tmpdir(), 'braxo-webp-bench-'));
await build({
  configFile: false,
  root: join(root, 'web'),
  logLevel: 'warn',
  worker: { format: 'es' },
  build: {
    outDir,
    emptyOutDir: true,
    target: 'chrome102',
    lib: { entry: join(root, 'bench/web/webp-prepare-page.ts'), formats: ['es'], fileName: () => 'bench.js' },
  },
});
const files = new Map();
const walk = (dir) => {
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) walk(path);
    else files.set(`/${relative(outDir, path)}`, readFileSync(path));
  }
};
walk(outDir);
rmSync(outDir, { recursive: true, force: true });
const TYPES = { '.js': 'text/javascript', '.css': 'text/css' };
const server = createServer((request, response) => {
  const path = request.url.split('?')[0];
  if (path === '/') return response.writeHead(200, { 'content-type': 'text/html' }).end('<!doctype html><meta charset="utf-8"><body></body>');
  const body = files.get(path);
  if (!body) return response.writeHead(404).end();
  response.writeHead(200, { 'content-type': TYPES[extname(path)] ?? 'application/octet-stream' }).end(body);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await chromium.launch({ executablePath: process.env.BRAXO_CHROMIUM ?? '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
const summary = (tasks) => (tasks.length === 0 ? 'none' : `${tasks.length}, longest ${Math.max(...tasks).toFixed(0)} ms`);
let worst = 0;
try {
  const page = await browser.newPage();
  await page.goto(origin);
  const call = (what, ...args) => page.evaluate(async ({ what, args }) => (await import('/bench.js'))[what](...args), { what, args });
  const photoBytes = await call('makePhoto', 4000, 3000);
  console.log(`photo: 4000×3000 JPEG, ${(photoBytes / 1e6).toFixed(1)} MB`);
  for (let run = 1; run <= RUNS; run += 1) {
    const worker = await call('prepareInWorker');
    const onPage = await call('prepareOnPage');
    worst = Math.max(worst, ...worker.longTasks, 0);
    if (run === 1) {
      const check = await call('calibrate');
      if (check.longTasks.length === 0) throw new Error('this browser reports no long tasks: the run proves nothing');
      if (!check.workerLoaded) throw new Error('the image worker was not loaded: the photo was encoded on the page');
    }
    console.log(
      `run ${run}: worker ${worker.ms.toFixed(0)} ms → ${worker.width}×${worker.height} ${worker.type} ${(worker.bytes / 1e6).toFixed(2)} MB, ` +
        `main-thread long tasks: ${summary(worker.longTasks)} | on the page ${onPage.ms.toFixed(0)} ms, long tasks: ${summary(onPage.longTasks)}`,
    );
  }
  console.log(`longest main-thread task while preparing in the worker: ${worst.toFixed(0)} ms (goal: none over 50 ms) ${worst > 50 ? 'FAIL' : 'ok'}`);
} finally {
  await browser.close();
  server.close();
}
process.exitCode = worst > 50 ? 1 : 0;
