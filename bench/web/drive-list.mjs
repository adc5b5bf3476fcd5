#!/usr/bin/env node
// Opens drive folders of 1,000 files each in Chromium, from the folder tree as a person does,
// and reports the time from the click to the first 30 rows painted (each folder is opened once,
// so every opening fetches its page from the devserver).
//
// Usage: node bench/web/drive-list.mjs [--files 1000] [--folders 5]
// Needs builds of the devserver and the web client. Not part of the test command.
import { randomUUID } from 'node:crypto';

import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ALBORZ, startRig } from './chat-bench-rig.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const { DriveRepository } = await import(join(root, 'devserver/dist/drive/repository.js'));

const argument = (name, fallback) => {
  const index = process.argv.indexOf(name);
  return index >= 0 ? Number(process.argv[index + 1]) : fallback;
};
const FILES = argument('--files', 1000);
const FOLDERS = argument('--folders', 5);
const EMAIL = 'user3@alborz.localhost';

const rig = await startRig();
try {
  const db = rig.devserver.app.devserver.db;
  const nodes = new DriveRepository(db);
  const ownerId = rig.userId(EMAIL);
  const now = new Date().toISOString();
  const folderNames = Array.from({ length: FOLDERS }, (_, index) => `بایگانی ${index + 1}`);
  db.transaction(() => {
    for (const [folderIndex, name] of folderNames.entries()) {
      const folderId = randomUUID();
      nodes.insert({ id: folderId, organizationId: ALBORZ, ownerId, parentId: null, name }, now);
      for (let index = 0; index < FILES; index += 1) {
        nodes.insert(
          {
            id: randomUUID(),
            organizationId: ALBORZ,
            ownerId,
            parentId: folderId,
            name: `سند ${folderIndex + 1}-${String(index).padStart(4, '0')}.pdf`,
            file: { bytes: Buffer.from('%PDF-1.4'), mimeType: 'application/pdf', category: 'pdf' },
          },
          now,
        );
      }
    }
  })();
  console.log(`seeded ${FOLDERS} folders of ${FILES} files`);

  const { page } = await rig.signIn(EMAIL);
  if (process.argv.includes('--verbose')) page.on('console', (message) => console.log(message.text()));
  await page.getByRole('button', { name: 'فضای من' }).first().click();
  await page.getByRole('navigation', { name: 'پوشه‌ها' }).getByRole('button', { name: folderNames[0], exact: true }).waitFor();

  const timings = [];
  for (const [folderIndex, name] of folderNames.entries()) {
    const ms = await page.evaluate(async ({ folder, first }) => {
      const tree = document.querySelector('nav[aria-label="پوشه‌ها"]');
      const button = [...tree.querySelectorAll('button.drive-tree-name')].find((entry) => entry.textContent === folder);
      const start = performance.now();
      button.click();
      await new Promise((done) => {
        const check = () => {
          const rows = document.querySelectorAll('.drive-table tbody tr');
          if (rows.length >= 30 && rows[0].textContent.includes(first)) done();
          else requestAnimationFrame(check);
        };
        check();
      });
      await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
      const total = performance.now() - start;
      const requests = performance
        .getEntriesByType('resource')
        .filter((entry) => entry.startTime >= start && entry.name.includes('/v1/drive/'))
        .map((entry) => `${new URL(entry.name).pathname.replace(/[0-9a-f-]{36}/g, ':id')}${new URL(entry.name).search.includes('limit=100') ? '(tree)' : ''} ${Math.round(entry.startTime - start)}+${Math.round(entry.duration)}`);
      console.log(`${folder}: ${Math.round(total)} ms; ${requests.join(', ')}`);
      return total;
    }, { folder: name, first: `سند ${folderIndex + 1}-0000` });
    timings.push(ms);
  }
  timings.sort((a, b) => a - b);
  const median = timings[Math.floor(timings.length / 2)];
  console.log(`first 30 rows painted after navigation: median ${median.toFixed(0)} ms, worst ${timings.at(-1).toFixed(0)} ms (${timings.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(median <= 300 && timings.at(-1) <= 300 ? 'within the 300 ms goal' : 'OVER the 300 ms goal');
} finally {
  await rig.stop();
}
