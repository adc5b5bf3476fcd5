import type { NotificationProfile } from '../../core/profiles/notification-profile';
import { createRefreshCoordinator, type RefreshCoordinator } from '../../core/session/refresh-coordinator';
import type { SessionRecord } from '../../core/session/session-record';
import type { ConnectionSnapshot } from '../ipc/ipc-messages';
import { AuthenticationRequiredError, notificationHttpOrigin, type ChatAction, type ConnectionHttp } from './connection-http';
import { keepCursor, type CursorKeeper, type CursorStorage } from './cursor-keeper';
import { NotificationStreamClient, type SocketFactory } from './stream-client';
import type { AcceptInput, AcceptResult } from './stream-frames';

export const TOKEN_MARGIN_MS = 90_000;
/** How long after stream activity the unread counts are fetched again (activity in a burst fetches once). */
export const UNREAD_FOLLOW_UP_MS = 300;

export type StreamLink = 'opening' | 'up' | 'lost';

export interface SessionAccess {
  readSession(organizationId: string): Promise<SessionRecord | null>;
  writeSession(organizationId: string, session: SessionRecord): Promise<void>;
}

export interface OrganizationConnectionOptions extends SessionAccess {
  profile: NotificationProfile;
  session: SessionRecord | null;
  http: ConnectionHttp;
  accept(input: AcceptInput): Promise<AcceptResult>;
  onAlertRead(alertIds: string[]): Promise<unknown> | unknown;
  onNotificationsRemoved(eventIds: string[]): Promise<unknown> | unknown;
  reconcileNotifications(): Promise<unknown>;
  onState(snapshot: ConnectionSnapshot): void;
  refreshCoordinator?: RefreshCoordinator;
  now?: () => number;
  createSocket?: SocketFactory;
  random?: () => number;
  heartbeatMs?: number | null;
  /** Where the acknowledged cursor is kept between page loads (local storage by default; null keeps none). */
  cursorStorage?: CursorStorage | null;
}

/**
 * One organization's background connection: its stream, its tokens (refreshed under the
 * host's lease so the main window and this one never rotate the same token twice) and the
 * unread counts of the last reconciliation.
 *
 * Besides `wake`, the unread counts are fetched again shortly after the stream comes up and
 * after every new event, alert read or removal it delivers (replayed ones included), so the
 * tray shows an organization's count as soon as its notification arrives. A stopped connection
 * drops follow-ups still pending and never reports counts fetched for an earlier run.
 */
export class OrganizationConnection {
  readonly #o: OrganizationConnectionOptions;
  readonly #client: NotificationStreamClient;
  readonly #now: () => number;
  readonly #origin: string;
  #session: SessionRecord | null;
  #generation = 0;
  #started = false;
  #refreshing: Promise<string | null> | null = null;
  #snapshot: ConnectionSnapshot;
  #link: StreamLink = 'opening';
  #run = 0;
  #unreadTimer: ReturnType<typeof setTimeout> | null = null;
  readonly #cursor: CursorKeeper | null;

  constructor(options: OrganizationConnectionOptions) {
    this.#o = options;
    this.#now = options.now ?? Date.now;
    this.#session = options.session;
    this.#origin = notificationHttpOrigin(options.profile.notificationSocketOrigin);
    this.#snapshot = {
      organizationId: options.profile.organizationId,
      connection: 'disconnected',
      unread: { messages: 0, conversations: 0 },
      loginRequired: options.session === null,
    };
    const personId = options.session?.user?.id;
    this.#cursor = personId ? keepCursor(options.profile.organizationId, personId, { storage: options.cursorStorage }) : null;
    this.#client = new NotificationStreamClient({
      organizationId: options.profile.organizationId,
      httpOrigin: this.#origin,
      initialCursor: this.#cursor?.initial,
      onAcknowledged: (cursor) => this.#cursor?.moved(cursor),
      getToken: () => this.getAccessToken(),
      recoverAuthentication: async () => {
        try {
          return (await this.#refresh()) ? 'retry' : 'fatal';
        } catch {
          return 'retry';
        }
      },
      accept: async (input) => {
        const result = await options.accept(input);
        if (result.accepted && !result.duplicate) this.#followUnread();
        return result;
      },
      onAlertRead: async (ids) => {
        await options.onAlertRead(ids);
        this.#followUnread();
      },
      onNotificationsRemoved: async (ids) => {
        await options.onNotificationsRemoved(ids);
        this.#followUnread();
      },
      reconcile: () => this.#reconcile(),
      onAuthenticationFailure: () => this.#setState({ connection: 'login-required', loginRequired: true }),
      onLinkChange: (up) => {
        this.#link = up ? 'up' : 'lost';
        if (up && this.#started && !this.#snapshot.loginRequired) this.#setState({ connection: 'connected' });
        else this.#o.onState(this.snapshot());
        if (up) this.#followUnread();
      },
      createSocket: options.createSocket,
      random: options.random,
      heartbeatMs: options.heartbeatMs,
    });
  }

  get organizationId(): string {
    return this.#o.profile.organizationId;
  }

  snapshot(): ConnectionSnapshot {
    return { ...this.#snapshot, unread: { ...this.#snapshot.unread } };
  }

  /**
   * Where the stream stands: `opening` until its first `hello` after a start, `up` while it
   * streams, `lost` after it closed and while it waits to reconnect (the tray shows "retrying").
   */
  link(): StreamLink {
    return this.#link;
  }

  #setState(change: Partial<ConnectionSnapshot>): void {
    this.#snapshot = { ...this.#snapshot, ...change };
    this.#o.onState(this.snapshot());
  }

  async start(): Promise<void> {
    if (this.#started) return;
    this.#started = true;
    this.#generation += 1;
    this.#setState({ connection: 'connecting' });
    await this.#client.start();
    if (!this.#started) return;
    this.#setState({ connection: this.#snapshot.loginRequired ? 'login-required' : 'connected' });
  }

  stop(): void {
    this.#started = false;
    this.#generation += 1;
    this.#run += 1;
    this.#link = 'opening';
    this.#cancelUnreadFollowUp();
    this.#client.stop();
    this.#cursor?.flush();
    this.#setState({ connection: 'disconnected' });
  }

  async wake(): Promise<ConnectionSnapshot['unread']> {
    if (this.#started) {
      this.#client.stop();
      void this.#client.start();
    }
    const token = await this.getAccessToken();
    if (!token) return this.#snapshot.unread;
    await this.#o.http.notificationReconciliation(this.#origin, token);
    return this.refreshUnread();
  }

  updateSession(session: SessionRecord | null): void {
    this.#session = session;
    this.#generation += 1;
    // A stream that is up keeps streaming on its socket; the new tokens serve its next connection.
    const connection = !this.#started ? 'disconnected' : this.#link === 'up' && session ? 'connected' : 'connecting';
    this.#setState({ loginRequired: session === null, connection });
  }

  async getAccessToken(): Promise<string | null> {
    const session = this.#session;
    if (session?.access_token && session.expires_at * 1000 > this.#now() + TOKEN_MARGIN_MS) return session.access_token;
    try {
      return await this.#refresh();
    } catch (error) {
      if (error instanceof AuthenticationRequiredError) return null;
      throw error;
    }
  }

  #refresh(): Promise<string | null> {
    if (!this.#refreshing) {
      this.#refreshing = this.#runRefresh().finally(() => {
        this.#refreshing = null;
      });
    }
    return this.#refreshing;
  }

  async #runRefresh(): Promise<string | null> {
    const organizationId = this.organizationId;
    const generation = this.#generation;
    const moved = () => generation !== this.#generation;
    const stored = await this.#o.readSession(organizationId);
    if (moved()) return null;
    const session = stored ?? this.#session;
    if (!session || !session.refresh_token) {
      this.#setState({ connection: 'login-required', loginRequired: true });
      return null;
    }
    const coordinator = this.#o.refreshCoordinator ?? createRefreshCoordinator();
    let fresh: SessionRecord;
    try {
      fresh = await coordinator.run<SessionRecord>({
        organizationId,
        observedRefreshToken: session.refresh_token,
        readLatest: async () => {
          const latest = await this.#o.readSession(organizationId);
          return latest ? { refreshToken: latest.refresh_token, value: latest } : null;
        },
        rotate: async () => {
          const latest = await this.#o.readSession(organizationId);
          if (moved()) return session;
          const current = latest ?? this.#session;
          if (!current?.refresh_token) throw new AuthenticationRequiredError();
          const rotated = await this.#o.http.refreshSession(this.#o.profile.apiOrigin, current.refresh_token);
          const kept = { ...rotated, user: current.user ? { ...current.user, id: rotated.user?.id ?? current.user.id } : rotated.user };
          if (!moved()) await this.#o.writeSession(organizationId, kept);
          return kept;
        },
      });
    } catch (error) {
      if (error instanceof AuthenticationRequiredError) {
        this.#setState({ connection: 'login-required', loginRequired: true });
        return null;
      }
      throw error;
    }
    if (moved()) return null;
    this.#session = fresh;
    if (this.#snapshot.loginRequired) this.#setState({ loginRequired: false });
    return fresh.access_token;
  }

  async #reconcile(): Promise<void> {
    const token = await this.getAccessToken();
    if (!token) return;
    await this.#o.http.notificationReconciliation(this.#origin, token);
    await this.refreshUnread();
    await this.#o.reconcileNotifications();
  }

  /** Fetches the chat unread counts again; the tray shows them. */
  async refreshUnread(): Promise<ConnectionSnapshot['unread']> {
    const run = this.#run;
    const token = await this.getAccessToken();
    if (!token) return this.#snapshot.unread;
    const summary = await this.#o.http.chatUnreadSummary(this.#o.profile.chatApiOrigin, token);
    const unread = { messages: summary.unreadMessages, conversations: summary.unreadConversations };
    if (run !== this.#run) return unread;
    this.#setState({ unread });
    return unread;
  }

  /** Fetches the unread counts a moment after stream activity; a burst of activity fetches once. */
  #followUnread(): void {
    if (!this.#started) return;
    this.#cancelUnreadFollowUp();
    this.#unreadTimer = setTimeout(() => {
      this.#unreadTimer = null;
      this.refreshUnread().catch(() => undefined);
    }, UNREAD_FOLLOW_UP_MS);
  }

  #cancelUnreadFollowUp(): void {
    if (this.#unreadTimer !== null) clearTimeout(this.#unreadTimer);
    this.#unreadTimer = null;
  }

  async executeChatAction(action: ChatAction): Promise<void> {
    const token = await this.getAccessToken();
    if (!token) throw new AuthenticationRequiredError();
    await this.#o.http.chatAction(this.#o.profile.chatApiOrigin, token, action);
  }
}
