#!/usr/bin/env node
// Measures what the workspace window downloads before the sign-in screen shows, and checks
// that every module route is a chunk of its own that is loaded only when the route is entered.
//
// Usage: node bench/web/bundle-budget.mjs [--dist web/dist] [--json]
// Needs a build (npm --prefix web run build). Exits 1 when a budget is broken.

import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const distIndex = args.indexOf('--dist');
const dist = resolve(distIndex >= 0 ? args[distIndex + 1] : join(here, '../../web/dist'));
const budget = JSON.parse(readFileSync(join(here, 'budget.json'), 'utf8'));
const manifest = JSON.parse(readFileSync(join(dist, '.vite/manifest.json'), 'utf8'));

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

const gzipBytes = (file) => gzipSync(readFileSync(join(dist, file)), { level: 9 }).length;
const kb = (bytes) => Math.round((bytes / 1024) * 10) / 10;

const signInChunks = staticClosure([budget.entry, ...budget.signInRoute]);
const signInFiles = [...signInChunks].map((key) => manifest[key].file);
const signInGzip = signInFiles.reduce((sum, file) => sum + gzipBytes(file), 0);

const startChunks = staticClosure([budget.entry]);
const problems = [];
if (kb(signInGzip) > budget.signInGzipKb) {
  problems.push(`initial JavaScript up to the sign-in screen is ${kb(signInGzip)} KB gzip, over ${budget.signInGzipKb} KB`);
}
const modules = budget.moduleRoutes.map((source) => {
  const entry = manifest[source];
  if (!entry) {
    problems.push(`module route ${source} has no chunk of its own`);
    return { source, file: null, gzipKb: null };
  }
  if (!entry.isDynamicEntry) problems.push(`module route ${source} is not loaded lazily`);
  if (startChunks.has(source) || signInChunks.has(source)) problems.push(`module route ${source} is on the start path`);
  return { source, file: entry.file, gzipKb: kb(gzipBytes(entry.file)) };
});

const report = {
  signInGzipKb: kb(signInGzip),
  budgetKb: budget.signInGzipKb,
  signInFiles: signInFiles.map((file) => ({ file, gzipKb: kb(gzipBytes(file)) })),
  moduleRoutes: modules,
  problems,
};

if (args.includes('--json')) {
  console.log(JSON.stringify(report, null, 2));
} else {
  console.log(`sign-in screen: ${report.signInGzipKb} KB of JavaScript (gzip), budget ${report.budgetKb} KB`);
  for (const { file, gzipKb } of report.signInFiles) console.log(`  ${gzipKb.toFixed(1).padStart(7)} KB  ${file}`);
  console.log('module routes (each its own lazy chunk):');
  for (const { source, gzipKb } of modules) console.log(`  ${String(gzipKb ?? '-').padStart(7)} KB  ${source}`);
  for (const problem of problems) console.error(`BUDGET BROKEN: ${problem}`);
}
process.exit(problems.length ? 1 : 0);
