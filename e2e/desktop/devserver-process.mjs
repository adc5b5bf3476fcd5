// Starts the built devserver with the demo organizations for a desktop test and stops it after.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(fileURLToPath(new URL('../..', import.meta.url)));

function portIsFree(port) {
  return new Promise((resolveFree) => {
    const server = createServer();
    server.once('error', () => resolveFree(0));
    server.listen(port, '127.0.0.1', () => {
      const { port: bound } = server.address();
      server.close(() => resolveFree(bound));
    });
  });
}

let chosenPorts = null;
let knownPorts = null;

/**
 * The devserver ports of this test process: two free neighbours (plain, then TLS), picked once,
 * so a running app or another test run on the machine does not collide with this one and a
 * restarted devserver comes back where the app expects it.
 */
export function devserverPorts() {
  chosenPorts ??= (async () => {
    for (let attempt = 0; attempt < 50; attempt++) {
      const port = await portIsFree(0);
      if (port && port < 65535 && (await portIsFree(port + 1))) return { port, tlsPort: port + 1 };
    }
    throw new Error('no two neighbouring free ports for the devserver');
  })().then((ports) => {
    knownPorts = ports;
    return ports;
  });
  return chosenPorts;
}

function portsPicked() {
  if (!knownPorts) throw new Error('the devserver ports are picked when the devserver or the app starts');
  return knownPorts;
}

/** The devserver's TLS origin for `host`, as the app reaches it (e.g. https://alborz.localhost:40123). */
export function devserverOrigin(host = 'localhost', scheme = 'https') {
  return `${scheme}://${host}:${portsPicked().tlsPort}`;
}

/** The plain HTTP port the tests call the devserver's API on. */
export function devserverPlainPort() {
  return portsPicked().port;
}

/** The directory address the app is given at run time (development builds read it). */
export async function developmentDirectoryUrl() {
  return `https://localhost:${(await devserverPorts()).tlsPort}`;
}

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
 * Starts the devserver on this process's ports (`devserverPorts`); the app started by
 * `DesktopApp.start` is told its directory address. With `dataDir` the database lives in that
 * folder, so `kill` and `restart` bring the same server back; `args` are further flags (e.g.
 * `['--seed-orgs', '20']`).
 */
export async function startDevserver({ dataDir = null, args = [] } = {}) {
  const { port, tlsPort } = await devserverPorts();
  const tlsDir = mkdtempSync(join(tmpdir(), 'braxo-e2e-tls-'));
  const storage = dataDir ? ['--data-dir', dataDir] : ['--memory'];
  const flags = ['--port', String(port), '--tls-port', String(tlsPort), ...storage, '--seed', 'demo', '--tls-dir', tlsDir, '--quiet', ...args];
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
