// One process per data directory: launches that come together, and a launch while the running
// one is quitting.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { listTargets, PageSession } from './cdp-client.mjs';
import { appBinary, ensureDisplay, freePort, waitFor } from './desktop-app.mjs';

function launch(dataDir, display, port) {
  const child = spawn(appBinary, ['--data-dir', dataDir], {
    env: {
      ...process.env,
      DISPLAY: display,
      QTWEBENGINE_REMOTE_DEBUGGING: String(port),
      QTWEBENGINE_CHROMIUM_FLAGS: '--no-sandbox --disable-gpu',
      XDG_CONFIG_HOME: join(dataDir, 'config'),
    },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let errors = '';
  child.stderr.on('data', (chunk) => (errors += chunk));
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal, errors })));
  return { child, port, exited, running: () => child.exitCode === null && child.signalCode === null };
}

async function mainPage(port) {
  const target = await waitFor(
    async () => (await listTargets(port)).find((t) => t.type === 'page' && new URL(t.url).pathname === '/index.html'),
    { what: 'the main page', timeoutMs: 60000 },
  );
  const page = await PageSession.open(target);
  await waitFor(() => page.evaluate('typeof window.braxoHost === "object" && document.readyState === "complete"'), {
    what: 'main page ready',
    timeoutMs: 60000,
  });
  return page;
}

async function stop(instance) {
  if (!instance.running()) return;
  instance.child.kill('SIGTERM');
  const timer = setTimeout(() => instance.child.kill('SIGKILL'), 20000);
  await instance.exited;
  clearTimeout(timer);
}

describe('desktop app single instance', () => {
  let display;
  let dataDir;
  const started = [];

  before(async () => {
    display = await ensureDisplay();
    dataDir = mkdtempSync(join(tmpdir(), 'braxo-desk-instance-'));
  });

  after(async () => {
    await Promise.all(started.map(stop));
    display?.stop();
    rmSync(dataDir, { recursive: true, force: true });
  });

  it('keeps one process when five launches start at once: the others hand over and exit', async () => {
    const port = await freePort();
    const launches = Array.from({ length: 5 }, () => launch(dataDir, display.display, port));
    started.push(...launches);
    const outcomes = [];
    for (const instance of launches) instance.exited.then((outcome) => outcomes.push(outcome));
    await waitFor(() => outcomes.length >= 4, { what: 'four launches to hand over', timeoutMs: 90000 });

    const survivors = launches.filter((instance) => instance.running());
    assert.equal(survivors.length, 1, `one instance runs (exits: ${JSON.stringify(outcomes)})`);
    for (const outcome of outcomes) assert.equal(outcome.code, 0, outcome.errors);

    const page = await mainPage(port);
    assert.deepEqual(await page.invoke('shell:window.list_windows'), { ok: ['main', 'notification-service'] });
    assert.deepEqual(await page.invoke('shell:window.is_visible'), { ok: true });
    page.close();
    assert.equal(survivors[0].running(), true);
  });

  it('starts anew when launched while the running instance quits, instead of handing over to it', async () => {
    const running = started.find((instance) => instance.running());
    assert.ok(running, 'the instance of the first case');
    const port = await freePort();
    running.child.kill('SIGTERM');
    const relaunch = launch(dataDir, display.display, port);
    started.push(relaunch);

    const quit = await running.exited;
    assert.equal(quit.code, 0, `the running instance quits cleanly: ${quit.errors}`);
    const page = await mainPage(port);
    assert.deepEqual(await page.invoke('shell:window.is_visible'), { ok: true });
    page.close();
    assert.equal(relaunch.running(), true, 'the relaunch became the instance');
  });

  it('quits at once while a download waits on a server that never answers', async () => {
    const running = started.find((instance) => instance.running());
    assert.ok(running, 'the instance of the previous case');
    const accepted = [];
    const silent = createServer((socket) => accepted.push(socket));
    await new Promise((resolve) => silent.listen(0, '127.0.0.1', resolve));
    try {
      const page = await mainPage(running.port);
      const url = `http://127.0.0.1:${silent.address().port}/never`;
      void page.evaluate(`window.braxoHost.invoke('save_download', { url: ${JSON.stringify(url)}, fileName: 'stuck.pdf' })`).catch(() => {});
      await waitFor(() => accepted.length > 0, { what: 'the download to reach the server' });
      page.close();
      running.child.kill('SIGTERM');
      // A quit that hangs on the download is ended by force, and the test then fails.
      const guard = setTimeout(() => running.child.kill('SIGKILL'), 20000);
      const quit = await running.exited;
      clearTimeout(guard);
      assert.deepEqual({ code: quit.code, signal: quit.signal }, { code: 0, signal: null }, quit.errors);
    } finally {
      accepted.forEach((socket) => socket.destroy());
      silent.close();
    }
  });
});
