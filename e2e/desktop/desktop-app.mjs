// Starts the real desktop app (braxo-desk) under Xvfb with its own data directory and a remote
// debugging port, and hands out sessions on its pages.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { listTargets, PageSession } from './cdp-client.mjs';
import { developmentDirectoryUrl } from './devserver-process.mjs';

export const root = resolve(fileURLToPath(new URL('../..', import.meta.url)));
export const appBinary = process.env.BRAXO_DESK_BINARY ?? join(root, 'build/host/app/shell/braxo-desk');

export function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
    server.on('error', reject);
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function waitFor(check, { timeoutMs = 20000, intervalMs = 100, what = 'condition' } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last;
  while (Date.now() < deadline) {
    try {
      last = await check();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    await sleep(intervalMs);
  }
  throw new Error(`timed out waiting for ${what} (last: ${last})`);
}

/**
 * One X display for the whole run: the one given, or a private Xvfb on a display number it
 * picks itself (-displayfd), so test runs side by side never share or take each other's display.
 */
export async function ensureDisplay() {
  if (process.env.DISPLAY) return { display: process.env.DISPLAY, stop: () => {} };
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let errors = '';
  xvfb.stderr.on('data', (chunk) => (errors += chunk));
  const number = await new Promise((resolveNumber, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolveNumber(text.trim());
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb exited with ${code}: ${errors}`)));
  });
  await waitFor(() => existsSync(`/tmp/.X11-unix/X${number}`), { what: 'Xvfb' });
  return { display: `:${number}`, stop: () => xvfb.kill() };
}

export class DesktopApp {
  static async start({ display, dataDir, env = {}, chromiumFlags = [] } = {}) {
    const port = await freePort();
    const directoryUrl = await developmentDirectoryUrl();
    const dir = dataDir ?? mkdtempSync(join(tmpdir(), 'braxo-desk-e2e-'));
    const startedAt = Date.now();
    const child = spawn(appBinary, ['--data-dir', dir], {
      env: {
        ...process.env,
        // The directory of this run's devserver, wherever the test starts it (development builds).
        BRAXO_DEV_DIRECTORY_URL: directoryUrl,
        ...env,
        DISPLAY: display,
        QTWEBENGINE_REMOTE_DEBUGGING: String(port),
        QTWEBENGINE_CHROMIUM_FLAGS: ['--no-sandbox --disable-gpu', ...chromiumFlags].join(' '),
        XDG_CONFIG_HOME: join(dir, 'config'),
      },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let output = '';
    child.stdout.on('data', (chunk) => (output += chunk));
    child.stderr.on('data', (chunk) => (output += chunk));
    const exited = new Promise((resolveExit) => child.on('exit', (code) => resolveExit(code)));
    const app = new DesktopApp(child, port, dir, !dataDir, exited, startedAt);
    app.output = () => output;
    return app;
  }

  constructor(child, port, dataDir, ownsDataDir, exited, startedAt) {
    this.child = child;
    this.port = port;
    this.dataDir = dataDir;
    this.ownsDataDir = ownsDataDir;
    this.exited = exited;
    this.startedAt = startedAt;
  }

  /** A session on the page whose URL ends with `page` (e.g. "index.html"). */
  async page(page) {
    const target = await waitFor(
      async () => (await listTargets(this.port)).find((t) => t.type === 'page' && new URL(t.url).pathname === `/${page}`),
      { what: `page ${page}` },
    );
    const session = await PageSession.open(target);
    await waitFor(() => session.evaluate('typeof window.braxoHost === "object" && document.readyState === "complete"'), {
      what: `${page} ready`,
    });
    return session;
  }

  async targets() {
    return listTargets(this.port);
  }

  async stop() {
    if (this.child.exitCode === null) {
      this.child.kill('SIGTERM');
      const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
      await this.exited;
      clearTimeout(timer);
    }
    if (this.ownsDataDir) rmSync(this.dataDir, { recursive: true, force: true });
  }
}

/** Runs the app binary once more with the same data directory, as a user's second launch. */
export function launchAgain(app, display) {
  const started = Date.now();
  return new Promise((resolveLaunch) => {
    const child = spawn(appBinary, ['--data-dir', app.dataDir], {
      env: { ...process.env, DISPLAY: display, QTWEBENGINE_CHROMIUM_FLAGS: '--no-sandbox --disable-gpu' },
      stdio: 'ignore',
    });
    child.on('exit', (code) => resolveLaunch({ code, ms: Date.now() - started }));
  });
}

/**
 * Starts the app on a display of its own and opens sessions on the given pages; `stop` closes
 * everything again. For node:test's before/after hooks.
 */
export async function startWithPages(pages = ['index.html', 'notification-service.html']) {
  const display = await ensureDisplay();
  const app = await DesktopApp.start({ display: display.display });
  const sessions = [];
  try {
    for (const page of pages) sessions.push(await app.page(page));
  } catch (error) {
    await app.stop();
    display.stop();
    throw error;
  }
  return {
    app,
    display,
    sessions,
    async stop() {
      sessions.forEach((session) => session.close());
      await app.stop();
      display.stop();
    },
  };
}
