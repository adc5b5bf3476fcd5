import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { freePort } from './free-port';
import { devserverMain, webDist } from './paths';

export const DEMO_PASSWORD = 'braxo-demo';
export const FIXED_OTP = '24680';

export interface Devserver {
  port: number;
  tlsPort: number;
  /** The directory, as the desktop build would reach it. */
  directoryOrigin: string;
  tenantOrigin(domain: string): string;
  spki: string;
  log(): string;
  stop(): Promise<void>;
}

/** Starts a devserver with demo data in memory on free loopback ports, and waits until it listens. */
export async function startDevserver(options: { accessTokenTtl?: number } = {}): Promise<Devserver> {
  if (!existsSync(devserverMain)) throw new Error(`devserver is not built: run npm --prefix devserver run build (${devserverMain})`);
  if (!existsSync(join(webDist, 'index.html'))) throw new Error(`web client is not built: run npm --prefix web run build (${webDist})`);
  const port = await freePort();
  const tlsPort = await freePort();
  const tlsDir = mkdtempSync(join(tmpdir(), 'braxo-e2e-tls-'));
  const args = [
    devserverMain,
    '--port', String(port),
    '--tls-port', String(tlsPort),
    '--memory',
    '--seed', 'demo',
    '--tls-dir', tlsDir,
    '--otp-fixed', FIXED_OTP,
    '--web-dist', webDist,
    '--quiet',
  ];
  if (options.accessTokenTtl) args.push('--access-token-ttl', String(options.accessTokenTtl));
  const child: ChildProcess = spawn(process.execPath, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout!.on('data', (chunk: Buffer) => (output += chunk.toString()));
  child.stderr!.on('data', (chunk: Buffer) => (output += chunk.toString()));
  await new Promise<void>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`devserver did not start:\n${output}`)), 30_000);
    const check = () => {
      if (output.includes('devserver listening')) {
        clearTimeout(timer);
        resolve();
      }
    };
    child.stdout!.on('data', check);
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`devserver exited with ${code}:\n${output}`));
    });
  });
  return {
    port,
    tlsPort,
    directoryOrigin: `https://localhost:${tlsPort}`,
    tenantOrigin: (domain) => `https://${domain}:${tlsPort}`,
    spki: readFileSync(join(tlsDir, 'spki-sha256.txt'), 'utf8').trim(),
    log: () => output,
    stop: async () => {
      if (child.exitCode === null) {
        const exited = new Promise((resolve) => child.once('exit', resolve));
        child.kill('SIGTERM');
        await exited;
      }
      rmSync(tlsDir, { recursive: true, force: true });
    },
  };
}
