import { compareCursors, isCursor, maxCursor } from './cursor';
import { parseServerFrame, type AcceptInput, type AcceptResult, type ServerFrame } from './stream-frames';

export const STREAM_PROTOCOL = 'braxo.notifications.v1';
export const TOKEN_PROTOCOL_PREFIX = 'braxo.token.';
export const DEFAULT_HEARTBEAT_MS = 30_000;
const OPEN = 1;

/** The part of a WebSocket the client uses, so tests can hand in a fake. */
export interface StreamSocket {
  readonly readyState: number;
  send(text: string): void;
  close(code?: number, reason?: string): void;
  onopen: ((event: unknown) => void) | null;
  onmessage: ((event: { data: unknown }) => void) | null;
  onclose: ((event: { code: number; reason?: string }) => void) | null;
  onerror: ((event: unknown) => void) | null;
}

export type SocketFactory = (url: string, protocols: string[]) => StreamSocket;

export interface StreamClientOptions {
  organizationId: string;
  httpOrigin: string;
  channel?: string;
  getToken(): Promise<string | null>;
  recoverAuthentication?(): Promise<'retry' | 'fatal'>;
  accept(input: AcceptInput): Promise<AcceptResult>;
  onAlertRead(alertIds: string[]): Promise<unknown> | unknown;
  onNotificationsRemoved(eventIds: string[]): Promise<unknown> | unknown;
  reconcile(): Promise<unknown>;
  onAuthenticationFailure(): void;
  /** Told when the stream is up (a `hello` came) or down and waiting to reconnect. */
  onLinkChange?(up: boolean): void;
  random?(): number;
  heartbeatMs?: number | null;
  initialCursor?: string;
  /** Told each time the acknowledged cursor moves, so it can be kept for the next start of the page. */
  onAcknowledged?(cursor: string): void;
  createSocket?: SocketFactory;
}

const browserSocket: SocketFactory = (url, protocols) => new WebSocket(url, protocols) as unknown as StreamSocket;

/** The stream address: the notification origin with ws(s), the fixed path and the channel. */
export function streamUrl(httpOrigin: string, channel: string): string {
  const url = new URL('/v1/notifications/ws', httpOrigin);
  url.protocol = url.protocol === 'https:' ? 'wss:' : 'ws:';
  url.searchParams.set('channel', channel);
  return url.toString();
}

export function reconnectDelay(attempts: number, random: number): number {
  const n = Math.min(attempts, 30);
  const cap = Math.min(1000 * 2 ** n, 30_000);
  return Math.floor(random * cap);
}

/**
 * One organization's notification stream: resumes from the acknowledged cursor, acknowledges
 * only after the engine has accepted, and reconnects with jittered back-off. Connection and
 * generation numbers make every late continuation of an old socket a no-op.
 */
export class NotificationStreamClient {
  readonly #o: StreamClientOptions;
  readonly #random: () => number;
  readonly #heartbeatMs: number | null;
  readonly #channel: string;
  #running = false;
  #generation = 0;
  #connectionNumber = 0;
  #socket: StreamSocket | null = null;
  #socketNumber = 0;
  #helloSeen = false;
  #ackedCursor: string;
  #serverCursor: string | null = null;
  #reconnectTimer: ReturnType<typeof setTimeout> | null = null;
  #attempts = 0;
  #heartbeat: ReturnType<typeof setTimeout> | null = null;
  #resyncOn: number | null = null;
  /** The socket on which a resync was asked for and has not finished: its events wait their turn. */
  #resyncReceivedOn: number | null = null;
  #authFailureReported = false;
  #connecting: Promise<void> | null = null;
  #nonce = 0;
  #chain: Promise<void> = Promise.resolve();

  constructor(options: StreamClientOptions) {
    const initial = options.initialCursor ?? '0';
    if (!isCursor(initial)) throw new Error('Notification stream cursor must be a decimal cursor');
    this.#o = options;
    this.#ackedCursor = initial;
    this.#random = options.random ?? Math.random;
    this.#heartbeatMs = options.heartbeatMs === undefined ? DEFAULT_HEARTBEAT_MS : options.heartbeatMs;
    this.#channel = options.channel ?? 'desktop-stream';
  }

  get acknowledgedCursor(): string {
    return this.#ackedCursor;
  }

  /** Resolves once the first connection attempt has been made. */
  async start(): Promise<void> {
    if (this.#running) return;
    this.#running = true;
    this.#generation += 1;
    await this.#connect();
  }

  stop(): void {
    this.#running = false;
    this.#generation += 1;
    this.#connectionNumber += 1;
    this.#clearReconnect();
    this.#stopHeartbeat();
    const socket = this.#socket;
    this.#socket = null;
    this.#serverCursor = null;
    if (socket) {
      detach(socket);
      socket.close(1000, 'Notification stream stopped');
    }
  }

  #connect(): Promise<void> {
    if (this.#connecting) {
      return this.#connecting.then(() => (this.#running && !this.#socket ? this.#connect() : undefined));
    }
    this.#connecting = this.#openConnection().finally(() => {
      this.#connecting = null;
    });
    return this.#connecting;
  }

  async #openConnection(): Promise<void> {
    const number = ++this.#connectionNumber;
    const generation = this.#generation;
    const stale = () => !this.#running || generation !== this.#generation || number !== this.#connectionNumber;
    try {
      let token = await this.#o.getToken();
      if (stale()) return;
      if (!token) {
        const verdict = await this.#recover();
        if (stale()) return;
        if (verdict === 'retry') {
          token = await this.#o.getToken();
          if (stale()) return;
        }
        if (verdict === 'fatal' || !token) {
          this.#reportAuthFailure();
          this.#scheduleReconnect();
          return;
        }
      }
      this.#open(token, number);
    } catch {
      if (!stale()) this.#scheduleReconnect();
    }
  }

  async #recover(): Promise<'retry' | 'fatal'> {
    if (!this.#o.recoverAuthentication) return 'retry';
    try {
      return await this.#o.recoverAuthentication();
    } catch {
      return 'retry';
    }
  }

  #reportAuthFailure(): void {
    if (this.#authFailureReported) return;
    this.#authFailureReported = true;
    this.#o.onAuthenticationFailure();
  }

  #open(token: string, number: number): void {
    const create = this.#o.createSocket ?? browserSocket;
    const socket = create(streamUrl(this.#o.httpOrigin, this.#channel), [STREAM_PROTOCOL, TOKEN_PROTOCOL_PREFIX + token]);
    this.#socket = socket;
    this.#socketNumber = number;
    this.#serverCursor = null;
    this.#helloSeen = false;
    this.#chain = Promise.resolve();
    socket.onmessage = (event) => this.#receive(socket, event.data);
    socket.onclose = (event) => void this.#closed(socket, event.code);
    socket.onerror = () => socket.close();
  }

  #isCurrent(socket: StreamSocket): boolean {
    return this.#socket === socket && socket.readyState === OPEN;
  }

  #send(socket: StreamSocket, frame: object): void {
    if (this.#isCurrent(socket)) socket.send(JSON.stringify(frame));
  }

  #fail(socket: StreamSocket, code: number, reason: string): void {
    if (this.#socket === socket) socket.close(code, reason);
  }

  #receive(socket: StreamSocket, data: unknown): void {
    if (this.#socket !== socket) return;
    const frame = parseServerFrame(data);
    if (!frame) return this.#fail(socket, 4002, 'Malformed notification stream frame');
    if (frame.type === 'pong') return;
    if (frame.type === 'hello') {
      void this.#hello(socket, frame);
      return;
    }
    if (!this.#helloSeen) return this.#fail(socket, 4002, 'Malformed notification stream frame');
    const number = this.#socketNumber;
    if (frame.type === 'resync-required') this.#resyncReceivedOn = number;
    if (frame.type === 'event' && this.#resyncReceivedOn !== number) {
      // Events are handed to the engine as they arrive, so those arriving together are stored
      // together; each is still acknowledged only once stored, and in the order they came.
      const accepted = this.#acceptEvent(frame);
      this.#chain = this.#chain.then(() => (this.#isCurrent(socket) ? this.#acknowledgeEvent(socket, frame, accepted) : undefined));
      return;
    }
    this.#chain = this.#chain.then(() => (this.#isCurrent(socket) ? this.#handle(socket, number, frame) : undefined));
  }

  #acceptEvent(frame: Extract<ServerFrame, { type: 'event' }>): Promise<AcceptResult | null> {
    const replayed = this.#serverCursor !== null && compareCursors(frame.cursor, this.#serverCursor) <= 0;
    return this.#o
      .accept({ organizationId: this.#o.organizationId, cursor: frame.cursor, event: frame.event, presentation: replayed ? 'silent' : 'live' })
      .catch(() => null);
  }

  async #acknowledgeEvent(socket: StreamSocket, frame: Extract<ServerFrame, { type: 'event' }>, accepted: Promise<AcceptResult | null>): Promise<void> {
    const result = await accepted;
    if (result === null) return this.#fail(socket, 1011, 'Notification acceptance failed');
    if (!this.#isCurrent(socket)) return;
    if (result.ackCursor !== frame.cursor) return this.#fail(socket, 4002, 'Malformed notification stream frame');
    this.#acknowledge(socket, frame.cursor);
  }

  async #hello(socket: StreamSocket, frame: Extract<ServerFrame, { type: 'hello' }>): Promise<void> {
    this.#serverCursor = frame.currentCursor;
    this.#helloSeen = true;
    this.#attempts = 0;
    this.#authFailureReported = false;
    const jumped = this.#ackedCursor === '0' && compareCursors(frame.currentCursor, '0') > 0;
    if (jumped) this.#moveAcknowledged(frame.currentCursor);
    this.#send(socket, { schemaVersion: 1, type: 'resume', cursor: this.#ackedCursor });
    this.#startHeartbeat(socket);
    this.#o.onLinkChange?.(true);
    if (!jumped) return;
    try {
      await this.#o.reconcile();
    } catch {
      this.#fail(socket, 1011, 'Notification reconciliation failed');
    }
  }

  async #handle(socket: StreamSocket, number: number, frame: ServerFrame): Promise<void> {
    const resyncing = this.#resyncOn === number;
    switch (frame.type) {
      case 'event':
        if (resyncing) return this.#fail(socket, 4002, 'Malformed notification stream frame');
        return this.#acknowledgeEvent(socket, frame, this.#acceptEvent(frame));
      case 'live-event':
        try {
          await this.#o.accept({
            organizationId: this.#o.organizationId,
            cursor: this.#ackedCursor,
            event: frame.event,
            presentation: 'live',
            delivery: 'online-only',
          });
        } catch {
          this.#fail(socket, 1011, 'Notification acceptance failed');
        }
        return;
      case 'alert-read':
      case 'notifications-removed': {
        if (resyncing) return this.#fail(socket, 4002, 'Malformed notification stream frame');
        try {
          if (frame.type === 'alert-read') await this.#o.onAlertRead(frame.alertIds);
          else await this.#o.onNotificationsRemoved(frame.eventIds);
        } catch {
          const what = frame.type === 'alert-read' ? 'alert-read handling' : 'removal handling';
          return this.#fail(socket, 1011, `Notification ${what} failed`);
        }
        if (this.#isCurrent(socket)) this.#acknowledge(socket, frame.cursor);
        return;
      }
      case 'resync-required':
        if (resyncing) return;
        // The reconciliation runs beside the chain, so frames arriving meanwhile see the resync.
        this.#resyncOn = number;
        void this.#resync(socket, number);
        return;
      default:
        return;
    }
  }

  async #resync(socket: StreamSocket, number: number): Promise<void> {
    try {
      await this.#o.reconcile();
      if (!this.#isCurrent(socket)) return;
      this.#moveAcknowledged(this.#serverCursor ?? this.#ackedCursor);
      this.#send(socket, { schemaVersion: 1, type: 'resume', cursor: this.#ackedCursor });
    } catch {
      this.#fail(socket, 1011, 'Notification reconciliation failed');
    } finally {
      if (this.#resyncOn === number) this.#resyncOn = null;
      if (this.#resyncReceivedOn === number) this.#resyncReceivedOn = null;
    }
  }

  #moveAcknowledged(cursor: string): void {
    if (cursor === this.#ackedCursor) return;
    this.#ackedCursor = cursor;
    this.#o.onAcknowledged?.(cursor);
  }

  #acknowledge(socket: StreamSocket, cursor: string): void {
    this.#moveAcknowledged(maxCursor(this.#ackedCursor, cursor));
    this.#send(socket, { schemaVersion: 1, type: 'ack', cursor });
  }

  async #closed(socket: StreamSocket, code: number): Promise<void> {
    if (this.#socket !== socket) return;
    detach(socket);
    this.#stopHeartbeat();
    this.#socket = null;
    this.#serverCursor = null;
    if (!this.#running) return;
    this.#o.onLinkChange?.(false);
    const generation = this.#generation;
    if (code === 4001 || code === 4003) {
      const verdict = await this.#recover();
      if (generation !== this.#generation) return;
      if (verdict === 'fatal') this.#reportAuthFailure();
    }
    this.#scheduleReconnect();
  }

  #scheduleReconnect(): void {
    if (!this.#running || this.#reconnectTimer !== null) return;
    const delay = reconnectDelay(this.#attempts, this.#random());
    this.#attempts += 1;
    this.#reconnectTimer = setTimeout(() => {
      this.#reconnectTimer = null;
      void this.#connect();
    }, delay);
  }

  #clearReconnect(): void {
    if (this.#reconnectTimer !== null) clearTimeout(this.#reconnectTimer);
    this.#reconnectTimer = null;
  }

  #startHeartbeat(socket: StreamSocket): void {
    this.#stopHeartbeat();
    if (this.#heartbeatMs === null) return;
    const interval = this.#heartbeatMs;
    const beat = () => {
      this.#heartbeat = setTimeout(() => {
        if (!this.#isCurrent(socket)) return;
        this.#nonce += 1;
        socket.send(JSON.stringify({ schemaVersion: 1, type: 'ping', nonce: `browser-${this.#nonce}` }));
        beat();
      }, interval);
    };
    beat();
  }

  #stopHeartbeat(): void {
    if (this.#heartbeat !== null) clearTimeout(this.#heartbeat);
    this.#heartbeat = null;
  }
}

function detach(socket: StreamSocket): void {
  socket.onopen = null;
  socket.onmessage = null;
  socket.onclose = null;
  socket.onerror = null;
}
