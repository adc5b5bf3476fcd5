// The desktop app's memory as the memory benchmarks read it, and their common start: 20
// organizations signed in and connected in the background, the main window hidden.
import { readFileSync, readdirSync } from 'node:fs';
import { addSignedInOrganizations, announceProfiles, waitForTrayStates } from '../../e2e/desktop/background-organizations.mjs';
import { waitFor } from '../../e2e/desktop/desktop-app.mjs';
import { startNotificationRig } from '../../e2e/desktop/notification-rig.mjs';

export const TWENTY = Array.from({ length: 20 }, (_, i) => ({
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

export const mb = (bytes) => (bytes / 1024 / 1024).toFixed(1);

/** Every process of the app (braxo-desk and the engine's processes under it), with its memory. */
export const appMemory = (app) => processTree(app.child.pid).map(memoryOf).filter(Boolean);

export const totalOf = (entries, key) => entries.reduce((sum, entry) => sum + entry[key], 0);

/** Prints one line per process and the totals; `peaks` holds each process's highest RSS. */
export function printMemory(entries, peaks) {
  console.log('process                                   RSS MB   PSS MB   USS MB  peak RSS MB');
  for (const entry of entries) {
    console.log(
      `${`${entry.pid} ${entry.name}`.padEnd(40)} ${mb(entry.rss).padStart(7)} ${mb(entry.pss).padStart(8)} ${mb(entry.uss).padStart(8)} ${mb(peaks.get(entry.pid)).padStart(12)}`,
    );
  }
  console.log(
    `total: RSS ${mb(totalOf(entries, 'rss'))} MB, PSS ${mb(totalOf(entries, 'pss'))} MB, USS ${mb(totalOf(entries, 'uss'))} MB over ${entries.length} processes (target ≤ 300 MB PSS)`,
  );
}

/**
 * Starts the app with the 20 load organizations of the devserver (`--seed-orgs 20`) signed in,
 * the first one active, all connected, and the main window hidden.
 */
export async function startTwentyHidden() {
  const rig = await startNotificationRig({ devserverOptions: { args: ['--seed-orgs', '20'] } });
  try {
    await addSignedInOrganizations(rig.main, TWENTY);
    await rig.main.invoke('set_active_notification_organization', { organizationId: TWENTY[0].id });
    // The main window starts again in the first organization's workspace, as at a launch.
    await rig.main.send('Page.reload');
    await waitFor(async () => (await rig.main.text()).includes('مدیر سازمان ۱'), { what: 'the workspace of org1', timeoutMs: 30000 });
    const service = await announceProfiles(rig.app, rig.main);
    await waitForTrayStates(service, TWENTY.map((o) => o.id), 'connected', { timeoutMs: 60000 });
    await rig.main.invoke('shell:window.hide', { label: 'main' });
    return { rig, service };
  } catch (error) {
    await rig.stop();
    throw error;
  }
}
