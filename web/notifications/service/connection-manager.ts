import type { NotificationProfile } from '../../core/profiles/notification-profile';
import type { SessionRecord } from '../../core/session/session-record';
import type { ConnectionSnapshot } from '../ipc/ipc-messages';
import { AuthenticationRequiredError } from '../stream/connection-http';
import { tokenClaims } from './service-sessions';

export const MAX_CONNECTIONS = 20;
export const PARALLEL_STARTS = 3;
export const START_ATTEMPTS = 3;

export interface ProfileWithSession {
  profile: NotificationProfile;
  session: SessionRecord | null;
}

/** What the manager needs of an organization connection. */
export interface ManagedConnection {
  start(): Promise<void>;
  stop(): void;
  wake(): Promise<unknown>;
  updateSession(session: SessionRecord | null): void;
  snapshot(): ConnectionSnapshot;
}

export function identityKey({ profile, session }: ProfileWithSession): string {
  const profileKey = JSON.stringify([profile.apiOrigin, profile.chatApiOrigin, profile.notificationSocketOrigin, profile.backgroundEnabled]);
  let sessionKey: string;
  if (!session) sessionKey = 'signed-out';
  else {
    const claims = tokenClaims(session.access_token);
    if (!claims) sessionKey = `${session.user?.id ?? 'unknown'}:unknown-session`;
    else {
      const person = typeof claims.sub === 'string' && claims.sub ? claims.sub : (session.user?.id ?? 'unknown');
      const sessionId = typeof claims.session_id === 'string' && claims.session_id ? claims.session_id : 'unknown-session';
      sessionKey = JSON.stringify([person, sessionId]);
    }
  }
  return JSON.stringify([profileKey, sessionKey]);
}

export interface ConnectionManagerOptions {
  create(entry: ProfileWithSession): ManagedConnection;
  random?(): number;
  sleep?(ms: number): Promise<void>;
}

const defaultSleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** Keeps at most 20 organization connections and starts them three at a time, gently. */
export class ConnectionManager {
  readonly #o: ConnectionManagerOptions;
  readonly #connections = new Map<string, { key: string; connection: ManagedConnection }>();
  /** Connections created by a run whose start has not been tried yet. */
  readonly #unstarted = new Set<ManagedConnection>();
  #run = 0;
  #shutDown = false;

  constructor(options: ConnectionManagerOptions) {
    this.#o = options;
  }

  async reconcile(entries: ProfileWithSession[]): Promise<{ enabled: string[]; disabled: string[] }> {
    if (this.#shutDown) throw new Error('Connection manager is shut down');
    const run = ++this.#run;
    const wanted = entries
      .filter((entry) => entry.profile.backgroundEnabled)
      .sort((a, b) => a.profile.organizationId.localeCompare(b.profile.organizationId));
    const enabled = wanted.slice(0, MAX_CONNECTIONS);
    const disabled = wanted.slice(MAX_CONNECTIONS).map((entry) => entry.profile.organizationId);
    const enabledIds = new Set(enabled.map((entry) => entry.profile.organizationId));
    for (const [id, { connection }] of this.#connections) {
      if (!enabledIds.has(id)) {
        connection.stop();
        this.#connections.delete(id);
        this.#unstarted.delete(connection);
      }
    }
    const queue: ManagedConnection[] = [];
    for (const entry of enabled) {
      const id = entry.profile.organizationId;
      const key = identityKey(entry);
      const existing = this.#connections.get(id);
      if (existing?.key === key) {
        existing.connection.updateSession(entry.session);
        // A start an earlier run queued but did not reach is this run's to make.
        if (this.#unstarted.has(existing.connection)) queue.push(existing.connection);
        continue;
      }
      if (existing) {
        existing.connection.stop();
        this.#unstarted.delete(existing.connection);
      }
      const connection = this.#o.create(entry);
      this.#connections.set(id, { key, connection });
      this.#unstarted.add(connection);
      queue.push(connection);
    }
    await this.#startAll(queue, run);
    return { enabled: [...enabledIds], disabled };
  }

  async #startAll(queue: ManagedConnection[], run: number): Promise<void> {
    const random = this.#o.random ?? Math.random;
    const sleep = this.#o.sleep ?? defaultSleep;
    const current = () => run === this.#run && !this.#shutDown;
    let first = true;
    const worker = async () => {
      for (let next = queue.shift(); next && current(); next = queue.shift()) {
        if (!first) await sleep(random() * 250);
        first = false;
        if (!current()) return;
        this.#unstarted.delete(next);
        for (let attempt = 0; attempt < START_ATTEMPTS && current(); attempt += 1) {
          try {
            await next.start();
            break;
          } catch (error) {
            if (error instanceof AuthenticationRequiredError) break;
            if (attempt + 1 < START_ATTEMPTS) await sleep(random() * Math.min(1000 * 2 ** attempt, 30_000));
          }
        }
      }
    };
    await Promise.all(Array.from({ length: PARALLEL_STARTS }, worker));
  }

  /**
   * Reconnects the matching connections and fetches their counts. Starts still queued by a
   * `reconcile` go on: a connection that has not started yet has nothing to reconnect, and
   * cancelling its start would leave it unstarted until its organization's profile changes.
   */
  async wake(organizationId?: string): Promise<void> {
    const matching = [...this.#connections].filter(([id]) => organizationId === undefined || id === organizationId);
    await Promise.all(matching.map(([, { connection }]) => connection.wake().catch(() => undefined)));
  }

  connection(organizationId: string): ManagedConnection | undefined {
    return this.#connections.get(organizationId)?.connection;
  }

  snapshots(): ConnectionSnapshot[] {
    return [...this.#connections.values()].map(({ connection }) => connection.snapshot());
  }

  shutdown(): void {
    this.#shutDown = true;
    this.#run += 1;
    for (const { connection } of this.#connections.values()) connection.stop();
    this.#connections.clear();
    this.#unstarted.clear();
  }
}
