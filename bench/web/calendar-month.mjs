#!/usr/bin/env node
// Changes the calendar's month in Chromium with 400 dated items of the year in the cache (half
// organization events, half personal dates with emojis, spread over the twelve Jalali months) and
// reports the time from the click on "ماه بعد" to the new month painted: its caption, its day
// cells and its items. Every month is shown once first, so the items and each month's day notes
// come from the cache and only the repaint is timed.
//
// Usage: node bench/web/calendar-month.mjs [--items 400]
// Needs builds of the devserver and the web client. Not part of the test command.
import { randomUUID } from 'node:crypto';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ALBORZ, startRig } from './chat-bench-rig.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const { CalendarRepository } = await import(join(root, 'devserver/dist/calendar/repository.js'));

const argument = (name, fallback) => {
  const index = process.argv.indexOf(name);
  return index >= 0 ? Number(process.argv[index + 1]) : fallback;
};
const ITEMS = argument('--items', 400);
const EMAIL = 'user3@alborz.localhost';
const EMOJIS = ['🎂', '💼', '🎉', '📚', '✈️', '❤️'];
const pad = (value) => String(value).padStart(2, '0');
const jalaliYear = Number(new Intl.DateTimeFormat('en-u-ca-persian-nu-latn', { year: 'numeric' }).formatToParts(new Date()).find((part) => part.type === 'year').value);

const rig = await startRig();
try {
  const db = rig.devserver.app.devserver.db;
  const calendar = new CalendarRepository(db);
  const ownerId = rig.userId(EMAIL);
  const now = new Date().toISOString();
  db.transaction(() => {
    for (let index = 0; index < ITEMS; index += 1) {
      const month = (Math.floor(index / 2) % 12) + 1;
      const day = (Math.floor(index / 24) % 29) + 1;
      const jalaliDate = `${jalaliYear}-${pad(month)}-${pad(day)}`;
      const common = { id: randomUUID(), organizationId: ALBORZ, title: `رویداد آزمایشی ${index + 1}`, jalaliDate, gregorianDate: null, dateString: null, reoccur: false };
      if (index % 2 === 0) calendar.insertEvent({ ...common, isHoliday: index % 10 === 0, isCustom: true, createdBy: null }, now);
      else calendar.insertDate({ ...common, ownerId, description: null, emoji: EMOJIS[index % EMOJIS.length] }, [], now);
    }
  })();
  console.log(`seeded ${ITEMS} items over the twelve months of ${jalaliYear}`);

  const { page } = await rig.signIn(EMAIL);
  await page.goto(`${rig.origin}/panel/calendar?date=${jalaliYear}-01-01`);
  await page.getByRole('grid').waitFor();
  const next = page.getByRole('button', { name: 'ماه بعد' });
  const previous = page.getByRole('button', { name: 'ماه قبل' });
  // Every month once, so what each one shows is cached; then back to the first.
  for (let month = 2; month <= 12; month += 1) {
    await next.click();
    await page.locator('.calendar-day-emojis').first().waitFor();
    await page.waitForFunction(() => document.querySelector('.calendar-note-text')?.getAttribute('contenteditable') !== null);
  }
  for (let month = 11; month >= 1; month -= 1) await previous.click();
  await page.waitForLoadState('networkidle');

  const timings = [];
  for (let month = 2; month <= 12; month += 1) {
    const ms = await page.evaluate(async () => {
      const caption = () => document.querySelector('.calendar-caption h1')?.textContent ?? '';
      const before = caption();
      const button = document.querySelector('button[aria-label="ماه بعد"]');
      const start = performance.now();
      button.click();
      await new Promise((done) => {
        const check = () => {
          if (caption() !== before && document.querySelector('.calendar-day-emojis button')) done();
          else requestAnimationFrame(check);
        };
        check();
      });
      // The frame that shows the new month has been painted once the next one starts.
      await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
      return performance.now() - start;
    });
    timings.push(ms);
  }
  console.log(`in order: ${timings.map((t) => t.toFixed(0)).join(", ")}`);
  const requests = await page.evaluate(() => performance.getEntriesByType('resource').filter((entry) => entry.name.includes('/v1/calendar/')).length);
  timings.sort((a, b) => a - b);
  const median = timings[Math.floor(timings.length / 2)];
  console.log(`month changed and painted: median ${median.toFixed(0)} ms, worst ${timings.at(-1).toFixed(0)} ms (${timings.map((t) => t.toFixed(0)).join(', ')}); calendar item requests in the whole run: ${requests}`);
  console.log(timings.at(-1) <= 100 ? 'within the 100 ms goal' : 'OVER the 100 ms goal');
} finally {
  await rig.stop();
}
