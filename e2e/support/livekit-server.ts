import { spawn, spawnSync } from 'node:child_process';
import { resolve } from 'node:path';
import { freePort } from './free-port';
import { repoRoot } from './paths';

export interface LiveKitServer {
  url: string;
  stop(): Promise<void>;
}

/**
 * Builds the LiveKit media server if it is missing (scripts/livekit/build-server, cached in
 * .tools/). Returns null with the reason printed when it cannot be built here.
 */
export function buildLiveKit(): string | null {
  const build = spawnSync(resolve(repoRoot, 'scripts/livekit/build-server'), { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'], timeout: 45 * 60_000 });
  if (build.status !== 0) return null;
  return build.stdout.trim().split('\n').pop() ?? null;
}

/** Runs the media server in development mode on free loopback ports until `stop`. */
export async function startLiveKit(): Promise<LiveKitServer> {
  // Signalling on the port, TCP and UDP media on the next two.
  let port = await freePort();
  while ((await freePort()) === port + 1) port = await freePort();
  const child = spawn(resolve(repoRoot, 'scripts/livekit/run-server'), [], {
    env: { ...process.env, BRAXO_LIVEKIT_PORT: String(port) },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  child.stdout!.on('data', (chunk: Buffer) => (output += chunk.toString()));
  child.stderr!.on('data', (chunk: Buffer) => (output += chunk.toString()));
  const url = `ws://127.0.0.1:${port}`;
  const deadline = Date.now() + 30_000;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`LiveKit server exited with ${child.exitCode}:\n${output}`);
    const ready = await fetch(`http://127.0.0.1:${port}/`).then((r) => r.ok, () => false);
    if (ready) break;
    if (Date.now() > deadline) throw new Error(`LiveKit server did not start:\n${output}`);
    await new Promise((r) => setTimeout(r, 200));
  }
  return {
    url,
    stop: async () => {
      if (child.exitCode !== null) return;
      const exited = new Promise((r) => child.once('exit', r));
      child.kill('SIGTERM');
      await exited;
    },
  };
}
