#!/usr/bin/env node
// Feeds 10,000 chat events through one organization's notification stream client and engine in
// Chromium — the IndexedDB event store, the dedupe of replays, grouping by conversation and the
// decision to show — as a socket delivers them, each frame in its own task, and reports events
// per second up to the acknowledgement of the last one (an event is acknowledged once stored).
//
// Usage: node bench/web/notification-engine-ingest.mjs [--events 10000] [--runs 3]
// Needs the web client's node_modules and e2e's playwright-core; not part of the test command.
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { servePageBundle } from './page-bundle.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const option = (name, fallback) => {
  const index = process.argv.indexOf(`--${name}`);
  return index >= 0 ? Number(process.argv[index + 1]) : fallback;
};
const EVENTS = option('events', 10000);
const RUNS = option('runs', 3);
const CONVERSATIONS = 200;
const REPLAY_EVERY = 10;

const { chromium } = createRequire(join(root, 'e2e/package.json'))('playwright-core');
const bundle = await servePageBundle('bench/web/notification-engine-ingest-page.ts', 'ingest');

const browser = await chromium.launch({ executablePath: process.env.BRAXO_CHROMIUM ?? '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
try {
  const page = await browser.newPage();
  await page.goto(bundle.origin);
  const run = (what) =>
    page.evaluate(
      async ({ what, events, conversations, replayEvery }) => (await import('/ingest.js'))[what](events, conversations, replayEvery),
      { what, events: EVENTS, conversations: CONVERSATIONS, replayEvery: REPLAY_EVERY },
    );
  const rates = [];
  for (let index = 0; index < RUNS; index += 1) {
    const result = await run('ingest');
    const alone = await run('storeOnly');
    const rate = Math.round((result.events / result.ms) * 1000);
    rates.push(rate);
    console.log(
      `run ${index + 1}: ${result.events} events (${result.duplicates} replays) in ${Math.round(result.ms)} ms = ${rate} events/s; ` +
        `${result.transactions} write transactions; ${result.presented} presentations made, on screen ${JSON.stringify(result.onScreen)}; ` +
        `the event store alone: ${Math.round((alone.events / alone.ms) * 1000)} accepts/s`,
    );
  }
  const sorted = [...rates].sort((a, b) => a - b);
  console.log(`median: ${sorted[Math.floor(sorted.length / 2)]} events/s (target ≥ 5,000/s)`);
} finally {
  await browser.close();
  bundle.close();
}
