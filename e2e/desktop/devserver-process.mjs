// Starts the built devserver with the demo organizations for a desktop test and stops it after.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(fileURLToPath(new URL('../..', import.meta.url)));

/**
 * The app's directory is a build setting (https://localhost:8788 in development builds), so the
 * devserver the real app talks to listens on 8787 (plain) and 8788 (TLS).
 */
export async function startDevserver({ port = 8787 } = {}) {
  const tlsDir = mkdtempSync(join(tmpdir(), 'braxo-e2e-tls-'));
  const child = spawn(
    process.execPath,
    [join(root, 'devserver/dist/main.js'), '--port', String(port), '--memory', '--seed', 'demo', '--tls-dir', tlsDir, '--quiet'],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  let output = '';
  await new Promise((resolveStart, reject) => {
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
  return {
    trustedCertificate: join(tlsDir, 'server.pem'),
    async stop() {
      child.kill('SIGTERM');
      await new Promise((r) => (child.exitCode === null ? child.on('exit', r) : r()));
      rmSync(tlsDir, { recursive: true, force: true });
    },
  };
}
