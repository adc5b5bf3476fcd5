// Resident memory of the whole desktop app — braxo-desk and every QtWebEngineProcess under it —
// with 20 organizations connected in the background, the main window hidden, left idle.
// Run: node --experimental-websocket bench/desktop/idle-memory.mjs [--minutes 5]
// Needs builds of the host and the devserver; starts its own devserver (on free ports), screen
// lock and display. Reports per process at the end: resident set (RSS), proportional set
// (PSS, shared pages divided among the processes that share them — also with processes outside
// the app that map the same libraries, so it moves with what else runs), unique set (USS, the
// pages no other process maps) and the totals.
import { readFileSync, readdirSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  addSignedInOrganizations,
  announceProfiles,
  waitForTrayStates,
} from '../../e2e/desktop/background-organizations.mjs';
import { waitFor } from '../../e2e/desktop/desktop-app.mjs';
import { startNotificationRig } from '../../e2e/desktop/notification-rig.mjs';

const index = process.argv.indexOf('--minutes');
const MINUTES = index >= 0 ? Number(process.argv[index + 1]) : 5;
const SAMPLE_MS = 15000;
const ORGANIZATIONS = Array.from({ length: 20 }, (_, i) => ({
  id: `org${i + 1}.localhost`,
  title: `سازمان ${i + 1}`,
  email: `admin@org${i + 1}.localhost`,
}));

function processTree(rootPid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // gone meanwhile
    }
  }
  const tree = [rootPid];
  for (let i = 0; i < tree.length; i += 1) {
    for (const [pid, parent] of parents) if (parent === tree[i]) tree.push(pid);
  }
  return tree;
}

function memoryOf(pid) {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0) * 1024;
    // Chromium's processes rewrite their command line into one space-separated text.
    const cmdline = readFileSync(`/proc/${pid}/cmdline`, 'utf8').replaceAll('\0', ' ');
    const type = /--type=(\S+)/.exec(cmdline)?.[1];
    const name = cmdline.split(' ')[0].split('/').at(-1);
    // USS: the pages only this process maps, which no other process on the machine can share.
    const uss = field('Private_Clean') + field('Private_Dirty');
    return { pid, name: type ? `${name} (${type})` : name, rss: field('Rss'), pss: field('Pss'), uss };
  } catch {
    return null;
  }
}

const mb = (bytes) => (bytes / 1024 / 1024).toFixed(1);

const rig = await startNotificationRig({ devserverOptions: { args: ['--seed-orgs', '20'] } });
try {
  await addSignedInOrganizations(rig.main, ORGANIZATIONS);
  await rig.main.invoke('set_active_notification_organization', { organizationId: ORGANIZATIONS[0].id });
  // The main window starts again in the first organization's workspace, as at a launch.
  await rig.main.send('Page.reload');
  await waitFor(async () => (await rig.main.text()).includes('مدیر سازمان ۱'), { what: 'the workspace of org1', timeoutMs: 30000 });
  const service = await announceProfiles(rig.app, rig.main);
  await waitForTrayStates(service, ORGANIZATIONS.map((o) => o.id), 'connected', { timeoutMs: 60000 });
  await rig.main.invoke('shell:window.hide', { label: 'main' });
  console.log(`20 organizations connected, main window hidden; idle for ${MINUTES} min`);

  const peaks = new Map();
  const deadline = Date.now() + MINUTES * 60000;
  let last = [];
  for (;;) {
    last = processTree(rig.app.child.pid).map(memoryOf).filter(Boolean);
    for (const entry of last) peaks.set(entry.pid, Math.max(peaks.get(entry.pid) ?? 0, entry.rss));
    if (Date.now() >= deadline) break;
    await sleep(Math.min(SAMPLE_MS, deadline - Date.now()));
  }
  const tray = await waitForTrayStates(
    service,
    ORGANIZATIONS.map((o) => o.id),
    'connected',
  );
  console.log(`still connected after the idle time: ${tray.organizations.filter((o) => o.connectionState === 'connected').length}`);
  console.log('process                                   RSS MB   PSS MB   USS MB  peak RSS MB');
  for (const entry of last) {
    console.log(
      `${`${entry.pid} ${entry.name}`.padEnd(40)} ${mb(entry.rss).padStart(7)} ${mb(entry.pss).padStart(8)} ${mb(entry.uss).padStart(8)} ${mb(peaks.get(entry.pid)).padStart(12)}`,
    );
  }
  const total = (key) => last.reduce((sum, entry) => sum + entry[key], 0);
  console.log(
    `total: RSS ${mb(total('rss'))} MB, PSS ${mb(total('pss'))} MB, USS ${mb(total('uss'))} MB over ${last.length} processes (target ≤ 300 MB PSS)`,
  );
  service.close();
} finally {
  await rig.stop();
}
