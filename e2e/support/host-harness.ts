import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { hostCli } from './paths';

export interface HostEvent {
  event: string;
  target: string;
  payload: unknown;
}

interface Pending {
  resolve(value: unknown): void;
  reject(reason: unknown): void;
}

/**
 * The real host logic (profile store, credential broker, refresh leases) in the braxo-host-cli
 * process. It answers one request at a time, in order; events arrive before the answer.
 */
export class HostHarness {
  readonly calls: { window: string; command: string; args: unknown }[] = [];
  private readonly pending: Pending[] = [];
  private readonly eventListeners = new Set<(event: HostEvent) => void>();
  private queue: Promise<unknown> = Promise.resolve();

  private constructor(
    private readonly child: ChildProcessWithoutNullStreams,
    private readonly dataDir: string,
  ) {
    createInterface({ input: child.stdout }).on('line', (line) => this.onLine(line));
  }

  static start(): HostHarness {
    if (!existsSync(hostCli)) {
      throw new Error(`braxo-host-cli is not built: run scripts/build-host or set BRAXO_HOST_CLI (${hostCli})`);
    }
    const dataDir = mkdtempSync(join(tmpdir(), 'braxo-e2e-host-'));
    const child = spawn(hostCli, ['--data-dir', dataDir, '--vault', 'memory'], { stdio: ['pipe', 'pipe', 'pipe'] });
    child.stderr.on('data', (chunk: Buffer) => process.stderr.write(`[host] ${chunk}`));
    return new HostHarness(child, dataDir);
  }

  private onLine(line: string): void {
    const message = JSON.parse(line) as { ok?: unknown; error?: string; event?: string; target?: string; payload?: unknown };
    if (typeof message.event === 'string') {
      const event = { event: message.event, target: message.target ?? '', payload: message.payload };
      for (const listener of this.eventListeners) listener(event);
      return;
    }
    const waiting = this.pending.shift();
    if (!waiting) return;
    if ('error' in message) waiting.reject(message.error);
    else waiting.resolve(message.ok ?? null);
  }

  onEvent(listener: (event: HostEvent) => void): () => void {
    this.eventListeners.add(listener);
    return () => this.eventListeners.delete(listener);
  }

  /** Sends a command as the given window; resolves with the answer or rejects with the host's text. */
  invoke(window: string, command: string, args: unknown = {}): Promise<unknown> {
    this.calls.push({ window, command, args });
    const answer = new Promise<unknown>((resolve, reject) => this.pending.push({ resolve, reject }));
    this.child.stdin.write(`${JSON.stringify({ window, command, args })}\n`);
    return answer;
  }

  commandCount(command: string): number {
    return this.calls.filter((call) => call.command === command).length;
  }

  async stop(): Promise<void> {
    if (this.child.exitCode === null) {
      const exited = new Promise((resolve) => this.child.once('exit', resolve));
      this.child.stdin.end();
      await exited;
    }
    rmSync(this.dataDir, { recursive: true, force: true });
  }
}
