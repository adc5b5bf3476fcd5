#!/usr/bin/env node
// Measures the JavaScript the workspace window really downloads before the sign-in form shows,
// in Chromium against the devserver: every script the page requests (static imports, preloads
// and dynamic imports alike) until the form is on screen, entering at the sign-in page and at
// /panel (which sends a signed-out person to it). Also checks that every module route is a chunk
// of its own that is loaded only when the route is entered.
//
// Usage: node bench/web/bundle-budget.mjs [--json]
// Needs the web and devserver builds (npm --prefix web run build; npm --prefix devserver run build).
// Exits 1 when a budget is broken.

import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startRig } from './chat-bench-rig.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const dist = resolve(here, '../../web/dist');
const budget = JSON.parse(readFileSync(join(here, 'budget.json'), 'utf8'));
const manifest = JSON.parse(readFileSync(join(dist, '.vite/manifest.json'), 'utf8'));

const gzipBytes = (file) => gzipSync(readFileSync(join(dist, file)), { level: 9 }).length;
const kb = (bytes) => Math.round((bytes / 1024) * 10) / 10;

/** The chunk of a source file and every chunk it imports statically. */
function staticClosure(keys) {
  const seen = new Set();
  const visit = (key) => {
    if (seen.has(key)) return;
    const entry = manifest[key];
    if (!entry) throw new Error(`bundle budget: no chunk for ${key} in the manifest`);
    seen.add(key);
    for (const imported of entry.imports ?? []) visit(imported);
  };
  keys.forEach(visit);
  return seen;
}

// Notes the moment the sign-in form is first on screen, before any test code can look.
function watchForSignInForm() {
  const shown = () => [...document.querySelectorAll('label')].some((label) => label.textContent?.includes('نام کاربری'));
  const observer = new MutationObserver(() => {
    if (!shown()) return;
    window.__signInFormAt = performance.now();
    observer.disconnect();
  });
  observer.observe(document, { childList: true, subtree: true });
}

/** The script files a fresh page asks for, entering at `path`, until the sign-in form shows. */
async function scriptsUntilSignIn(rig, path) {
  const context = await rig.browser.newContext({ locale: 'fa-IR' });
  const page = await context.newPage();
  await page.addInitScript(watchForSignInForm);
  await page.goto(`${rig.origin}${path}`);
  await page.getByLabel('نام کاربری').waitFor();
  await page.waitForFunction(() => typeof window.__signInFormAt === 'number');
  const files = await page.evaluate(() =>
    performance
      .getEntriesByType('resource')
      .filter((entry) => entry.startTime <= window.__signInFormAt && new URL(entry.name).pathname.endsWith('.js'))
      .map((entry) => new URL(entry.name).pathname.replace(/^\//, '')),
  );
  await context.close();
  const unique = [...new Set(files)];
  const sized = unique.map((file) => ({ file, gzipKb: kb(gzipBytes(file)) })).sort((a, b) => b.gzipKb - a.gzipKb);
  return { path, gzipKb: kb(unique.reduce((sum, file) => sum + gzipBytes(file), 0)), files: sized };
}

const problems = [];
const rig = await startRig();
let entries;
try {
  entries = [];
  for (const path of budget.signInEntries) entries.push(await scriptsUntilSignIn(rig, path));
} finally {
  await rig.stop();
}
for (const entry of entries) {
  if (entry.gzipKb > budget.signInGzipKb) {
    problems.push(`entering at ${entry.path}, the page loads ${entry.gzipKb} KB of JavaScript (gzip) before the sign-in form shows, over ${budget.signInGzipKb} KB`);
  }
}

const startChunks = staticClosure([budget.entry]);
const requested = new Set(entries.flatMap((entry) => entry.files.map(({ file }) => file)));
const modules = budget.moduleRoutes.map((source) => {
  const entry = manifest[source];
  if (!entry) {
    problems.push(`module route ${source} has no chunk of its own`);
    return { source, file: null, gzipKb: null };
  }
  if (!entry.isDynamicEntry) problems.push(`module route ${source} is not loaded lazily`);
  if (startChunks.has(source) || requested.has(entry.file)) problems.push(`module route ${source} is on the start path`);
  return { source, file: entry.file, gzipKb: kb(gzipBytes(entry.file)) };
});

const report = { budgetKb: budget.signInGzipKb, signIn: entries, moduleRoutes: modules, problems };
if (args.includes('--json')) {
  console.log(JSON.stringify(report, null, 2));
} else {
  for (const entry of entries) {
    console.log(`sign-in form, entering at ${entry.path}: ${entry.gzipKb} KB of JavaScript (gzip), budget ${budget.signInGzipKb} KB`);
    for (const { file, gzipKb } of entry.files) console.log(`  ${gzipKb.toFixed(1).padStart(7)} KB  ${file}`);
  }
  console.log('module routes (each its own lazy chunk):');
  for (const { source, gzipKb } of modules) console.log(`  ${String(gzipKb ?? '-').padStart(7)} KB  ${source}`);
  for (const problem of problems) console.error(`BUDGET BROKEN: ${problem}`);
}
process.exit(problems.length ? 1 : 0);
