// Starts the built devserver with the demo organizations for a desktop test and stops it after.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(fileURLToPath(new URL('../..', import.meta.url)));

function launch(args, port) {
  const child = spawn(process.execPath, [join(root, 'devserver/dist/main.js'), ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const started = new Promise((resolveStart, reject) => {
    const timer = setTimeout(() => reject(new Error(`devserver did not start:\n${output}`)), 30000);
    const onData = (chunk) => {
      output += chunk;
      if (output.includes('listening')) {
        clearTimeout(timer);
        resolveStart();
      }
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', onData);
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`devserver exited with ${code} (is port ${port} or ${port + 1} taken?):\n${output}`));
    });
  });
  return { child, started };
}

function ended(child) {
  return new Promise((r) => (child.exitCode === null && child.signalCode === null ? child.on('exit', r) : r()));
}

/**
 * The app's directory is a build setting (https://localhost:8788 in development builds), so the
 * devserver the real app talks to listens on 8787 (plain) and 8788 (TLS). With `dataDir` the
 * database lives in that folder, so `kill` and `restart` bring the same server back; `args` are
 * further flags (e.g. `['--seed-orgs', '20']`).
 */
export async function startDevserver({ port = 8787, dataDir = null, args = [] } = {}) {
  const tlsDir = mkdtempSync(join(tmpdir(), 'braxo-e2e-tls-'));
  const storage = dataDir ? ['--data-dir', dataDir] : ['--memory'];
  const flags = ['--port', String(port), ...storage, '--seed', 'demo', '--tls-dir', tlsDir, '--quiet', ...args];
  let current = launch(flags, port);
  await current.started;
  return {
    trustedCertificate: join(tlsDir, 'server.pem'),
    databasePath: dataDir ? join(dataDir, 'devserver.sqlite') : null,
    /** Ends the process at once, as a crash would. */
    async kill() {
      current.child.kill('SIGKILL');
      await ended(current.child);
    },
    /** Starts it again with the same flags (and, with `dataDir`, the same data). */
    async restart() {
      current = launch(flags, port);
      await current.started;
    },
    async stop() {
      if (current.child.exitCode === null && current.child.signalCode === null) current.child.kill('SIGTERM');
      await ended(current.child);
      rmSync(tlsDir, { recursive: true, force: true });
    },
  };
}
