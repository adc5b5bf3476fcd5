// A working day in 30 minutes: with 20 organizations connected in the background and the main
// window hidden, a colleague in each organization writes to the person every 10 s; the toasts
// show and close by themselves. The app leaks nothing when its memory (PSS, all processes) at
// the end is within 15 MB of what it was after the first 5 minutes.
// Run: node --experimental-websocket bench/desktop/soak-memory.mjs [--minutes 30]
// Needs builds of the host and the devserver; starts its own devserver, screen lock and display.
import { setTimeout as sleep } from 'node:timers/promises';
import { signInAs } from '../../e2e/desktop/devserver-api.mjs';
import { appMemory, mb, printMemory, startTwentyHidden, totalOf, TWENTY } from './app-memory.mjs';

const index = process.argv.indexOf('--minutes');
const MINUTES = index >= 0 ? Number(process.argv[index + 1]) : 30;
const WARM_UP_MINUTES = 5;
const EVERY_MS = 10000;
const ALLOWED_GROWTH = 15 * 1024 * 1024;

const { rig, service } = await startTwentyHidden();
try {
  // One colleague per organization, with a direct conversation with the person.
  const writers = await Promise.all(
    TWENTY.map(async ({ id, email }) => {
      const admin = await signInAs(id, email);
      await admin.addPerson(`colleague@${id}`, 'همکار آزمایشی');
      const colleague = await signInAs(id, `colleague@${id}`);
      const conversation = await colleague.directConversationWith(admin.userId);
      return (text) => colleague.postMessage(conversation.id, text);
    }),
  );
  console.log(`20 organizations connected, main window hidden; a message to each every ${EVERY_MS / 1000} s for ${MINUTES} min`);

  const started = Date.now();
  const peaks = new Map();
  let warm = null;
  let last = [];
  let sent = 0;
  for (let round = 1; Date.now() - started < MINUTES * 60000; round += 1) {
    const due = started + round * EVERY_MS;
    await Promise.all(writers.map((write) => write(`پیام شماره ${round}`)));
    sent += writers.length;
    last = appMemory(rig.app);
    for (const entry of last) peaks.set(entry.pid, Math.max(peaks.get(entry.pid) ?? 0, entry.rss));
    if (!warm && Date.now() - started >= WARM_UP_MINUTES * 60000) {
      warm = totalOf(last, 'pss');
      console.log(`after ${WARM_UP_MINUTES} min: PSS ${mb(warm)} MB (${sent} messages)`);
    }
    await sleep(Math.max(0, due - Date.now()));
  }
  printMemory(last, peaks);
  const end = totalOf(last, 'pss');
  const growth = warm === null ? null : end - warm;
  console.log(
    `${sent} messages in ${MINUTES} min; PSS after ${WARM_UP_MINUTES} min ${warm === null ? '—' : mb(warm)} MB, at the end ${mb(end)} MB` +
      (growth === null ? '' : `: ${growth >= 0 ? '+' : ''}${mb(growth)} MB (allowed +${mb(ALLOWED_GROWTH)} MB) ${growth <= ALLOWED_GROWTH ? 'within' : 'OVER'}`),
  );
  service.close();
} finally {
  await rig.stop();
}
