import type { SocketState } from '../../core/offline';
import { LIVE_LIMITS, parseServerFrame, type ClientFrame, type ServerFrame } from './frames';

export const CHAT_PROTOCOL = 'braxo.chat.v1';
export const TOKEN_PROTOCOL_PREFIX = 'braxo.token.';
const FIRST_BACKOFF_MS = 1000;
const MAX_BACKOFF_MS = 30_000;
const SETTLE_MS = 3000;
const MAX_TOKENLESS_ATTEMPTS = 5;
export const TYPING_EVERY_MS = 3000;

/** The close code of a socket whose session was signed out, switched off or re-passworded. */
export const SESSION_ENDED_CLOSE_CODE = 4001;

export interface WebSocketLike {
  readonly readyState: number;
  onopen: ((event: unknown) => void) | null;
  onmessage: ((event: { data: unknown }) => void) | null;
  onclose: ((event: unknown) => void) | null;
  onerror: ((event: unknown) => void) | null;
  send(data: string): void;
  close(): void;
}

export interface ChatSocketDeps {
  /** `chatWsUrl` of the runtime configuration. */
  wsUrl: string;
  getToken(): Promise<string | null>;
  open?(url: string, protocols: string[]): WebSocketLike;
  onState(state: SocketState): void;
  /** Runs for every valid frame before the subscribers see it. */
  apply(frame: ServerFrame): void;
  /** Runs on every open (live-room data goes stale then). */
  onOpen?(): void;
  /** The server closed the socket because the session it was opened with has ended (close code 4001). */
  onSessionEnded?(): void;
  now?(): number;
  setTimer?(run: () => void, ms: number): unknown;
  clearTimer?(timer: unknown): void;
  setRepeat?(run: () => void, ms: number): unknown;
  clearRepeat?(timer: unknown): void;
}

const OPEN = 1;
const CONNECTING = 0;

/** The channel address: the origin of `chatWsUrl`, or its text without trailing slashes. */
export function chatSocketUrl(wsUrl: string): string {
  let origin: string;
  try {
    const parsed = new URL(wsUrl);
    origin = `${parsed.protocol}//${parsed.host}`;
  } catch {
    origin = wsUrl.replace(/\/+$/, '');
  }
  return `${origin}/v1/chat/ws`;
}

/**
 * One WebSocket to the chat service for the main window: reconnects with doubling waits
 * (1 s … 30 s), pings every 30 s, re-joins the open conversations after every reconnect and
 * drops every frame that fails validation without closing the socket.
 */
export class ChatSocket {
  readonly #deps: ChatSocketDeps;
  #socket: WebSocketLike | null = null;
  #reconnectTimer: unknown = null;
  #backoff = FIRST_BACKOFF_MS;
  #tokenless = 0;
  #heartbeat: unknown = null;
  readonly #joined = new Set<string>();
  #settledAt: number | null = null;
  readonly #subscribers = new Set<(frame: ServerFrame) => void>();
  #disposed = false;
  #connecting = false;
  readonly #lastTyping = new Map<string, number>();

  constructor(deps: ChatSocketDeps) {
    this.#deps = deps;
  }

  #now = () => (this.#deps.now ?? Date.now)();
  #setTimer = (run: () => void, ms: number) => (this.#deps.setTimer ?? setTimeout)(run, ms);
  #clearTimer = (timer: unknown) => (this.#deps.clearTimer ?? ((t) => clearTimeout(t as number)))(timer);

  /** Connects, also after a `dispose` (a provider mounted again). */
  start(): Promise<void> {
    this.#disposed = false;
    this.#tokenless = 0;
    this.#backoff = FIRST_BACKOFF_MS;
    return this.connect();
  }

  async connect(): Promise<void> {
    if (this.#disposed || this.#connecting) return;
    if (this.#socket && (this.#socket.readyState === OPEN || this.#socket.readyState === CONNECTING)) return;
    this.#connecting = true;
    try {
      const token = await this.#deps.getToken();
      if (this.#disposed) return;
      if (!token) {
        if (this.#tokenless < MAX_TOKENLESS_ATTEMPTS) {
          this.#tokenless += 1;
          this.#scheduleReconnect();
        }
        return;
      }
      this.#tokenless = 0;
      this.#deps.onState('connecting');
      const open = this.#deps.open ?? ((url, protocols) => new WebSocket(url, protocols) as unknown as WebSocketLike);
      const socket = open(chatSocketUrl(this.#deps.wsUrl), [CHAT_PROTOCOL, `${TOKEN_PROTOCOL_PREFIX}${token}`]);
      this.#socket = socket;
      socket.onopen = () => this.#onOpen();
      socket.onmessage = (event) => this.#onMessage(event.data);
      socket.onclose = (event) => this.#onClose(socket, event);
      socket.onerror = () => socket.close();
    } finally {
      this.#connecting = false;
    }
  }

  sendWs(frame: ClientFrame): void {
    if (this.#socket?.readyState === OPEN) this.#socket.send(JSON.stringify(frame));
  }

  joinRoom(conversationId: string): void {
    if (this.#joined.has(conversationId)) return;
    this.#joined.add(conversationId);
    this.sendWs({ event: 'join', data: { conversationId } });
  }

  /** Called on every composer edit; sends at most one notice per 3 s per conversation. */
  sendTyping(conversationId: string): void {
    const now = this.#now();
    const last = this.#lastTyping.get(conversationId);
    if (last !== undefined && now - last < TYPING_EVERY_MS) return;
    if (this.#socket?.readyState !== OPEN) return;
    this.#lastTyping.set(conversationId, now);
    this.sendWs({ event: 'typing', data: { conversationId } });
  }

  subscribe(listener: (frame: ServerFrame) => void): () => void {
    this.#subscribers.add(listener);
    return () => this.#subscribers.delete(listener);
  }

  isSettled(): boolean {
    return this.#settledAt !== null && this.#now() >= this.#settledAt;
  }

  dispose(): void {
    this.#disposed = true;
    if (this.#reconnectTimer !== null) this.#clearTimer(this.#reconnectTimer);
    this.#reconnectTimer = null;
    this.#stopHeartbeat();
    const socket = this.#socket;
    this.#socket = null;
    if (socket) {
      socket.onopen = socket.onmessage = socket.onclose = socket.onerror = null;
      socket.close();
    }
    this.#joined.clear();
    this.#settledAt = null;
    this.#deps.onState('closed');
  }

  #onOpen(): void {
    this.#deps.onState('open');
    this.#backoff = FIRST_BACKOFF_MS;
    this.#settledAt = this.#now() + SETTLE_MS;
    for (const conversationId of this.#joined) this.sendWs({ event: 'join', data: { conversationId } });
    this.#deps.onOpen?.();
    this.#stopHeartbeat();
    const repeat = this.#deps.setRepeat ?? setInterval;
    this.#heartbeat = repeat(() => this.sendWs({ event: 'ping' }), LIVE_LIMITS.heartbeatIntervalMs);
  }

  #onMessage(data: unknown): void {
    const frame = parseServerFrame(data);
    if (!frame) return;
    try {
      this.#deps.apply(frame);
    } catch (error) {
      console.error('Chat live event error:', error);
    }
    for (const subscriber of [...this.#subscribers]) {
      try {
        subscriber(frame);
      } catch (error) {
        console.error('Chat live event error:', error);
      }
    }
  }

  #onClose(socket: WebSocketLike, event?: unknown): void {
    socket.onopen = socket.onmessage = socket.onclose = socket.onerror = null;
    if (this.#socket !== socket) return;
    if ((event as { code?: unknown } | undefined)?.code === SESSION_ENDED_CLOSE_CODE) this.#deps.onSessionEnded?.();
    this.#socket = null;
    this.#deps.onState('closed');
    this.#settledAt = null;
    this.#stopHeartbeat();
    this.#scheduleReconnect();
  }

  #scheduleReconnect(): void {
    if (this.#disposed) return;
    if (this.#reconnectTimer !== null) this.#clearTimer(this.#reconnectTimer);
    const wait = this.#backoff;
    this.#reconnectTimer = this.#setTimer(() => {
      this.#reconnectTimer = null;
      this.#backoff = Math.min(MAX_BACKOFF_MS, this.#backoff * 2);
      void this.connect();
    }, wait);
  }

  #stopHeartbeat(): void {
    if (this.#heartbeat === null) return;
    (this.#deps.clearRepeat ?? ((t) => clearInterval(t as number)))(this.#heartbeat);
    this.#heartbeat = null;
  }
}
