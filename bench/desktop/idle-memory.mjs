// Resident memory of the whole desktop app — braxo-desk and every QtWebEngineProcess under it —
// with 20 organizations connected in the background, the main window hidden, left idle.
// Run: node --experimental-websocket bench/desktop/idle-memory.mjs [--minutes 5]
// Needs builds of the host and the devserver; starts its own devserver (on free ports), screen
// lock and display. Reports per process at the end: resident set (RSS), proportional set
// (PSS, shared pages divided among the processes that share them — also with processes outside
// the app that map the same libraries, so it moves with what else runs), unique set (USS, the
// pages no other process maps) and the totals.
import { setTimeout as sleep } from 'node:timers/promises';
import { waitForTrayStates } from '../../e2e/desktop/background-organizations.mjs';
import { appMemory, printMemory, startTwentyHidden, TWENTY } from './app-memory.mjs';

const index = process.argv.indexOf('--minutes');
const MINUTES = index >= 0 ? Number(process.argv[index + 1]) : 5;
const SAMPLE_MS = 15000;

const { rig, service } = await startTwentyHidden();
try {
  console.log(`20 organizations connected, main window hidden; idle for ${MINUTES} min`);

  const peaks = new Map();
  const deadline = Date.now() + MINUTES * 60000;
  let last = [];
  for (;;) {
    last = appMemory(rig.app);
    for (const entry of last) peaks.set(entry.pid, Math.max(peaks.get(entry.pid) ?? 0, entry.rss));
    if (Date.now() >= deadline) break;
    await sleep(Math.min(SAMPLE_MS, deadline - Date.now()));
  }
  const tray = await waitForTrayStates(service, TWENTY.map((o) => o.id), 'connected');
  console.log(`still connected after the idle time: ${tray.organizations.filter((o) => o.connectionState === 'connected').length}`);
  printMemory(last, peaks);
  service.close();
} finally {
  await rig.stop();
}
