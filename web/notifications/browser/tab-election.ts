import { z } from 'zod';
import { notificationTargetSchema, type ScopedTarget } from '../ipc/notification-model';

export const LEASE_STALE_MS = 15_000;
export const ELECTION_INTERVAL_MS = 5_000;
export const LEADER_CHANNEL = 'braxo-notification-leader';
export const leaderKey = (sessionId: string) => `braxo-notification-leader:${sessionId}`;
export const presenceKey = (sessionId: string) => `braxo-notification-presence:${sessionId}`;

const leaseSchema = z.strictObject({
  tabId: z.string().min(1),
  visible: z.boolean(),
  // Without a profile the page's organization is its API base, so any non-empty ID is taken.
  focusedTarget: z.strictObject({ organizationId: z.string().min(1), target: notificationTargetSchema }).nullable(),
  renewedAt: z.number().finite(),
});
export type TabLease = z.infer<typeof leaseSchema>;

const channelMessageSchema = z.discriminatedUnion('type', [
  z.strictObject({ type: z.literal('heartbeat'), sessionId: z.string(), lease: leaseSchema }),
  z.strictObject({ type: z.literal('release'), sessionId: z.string(), tabId: z.string().min(1) }),
]);
type ChannelMessage = z.infer<typeof channelMessageSchema>;

/** The part of a BroadcastChannel the election uses. */
export interface LeaderChannel {
  postMessage(message: unknown): void;
  onmessage: ((event: { data: unknown }) => void) | null;
  close(): void;
}

export interface TabElectionOptions {
  sessionId: string;
  /** Null when the page has no local storage. */
  storage: Storage | null;
  /** Null when the browser has no broadcast channels; storage events then carry the election. */
  channel: LeaderChannel | null;
  isVisible(): boolean;
  /** The notification target on screen while the tab is visible and focused. */
  focusedTarget(): ScopedTarget | null;
  onLeadershipChange(leader: boolean): void;
  now?(): number;
  tabId?: string;
  setInterval?(task: () => void, ms: number): () => void;
}

/** The browser's broadcast channel for the election, or null without one. */
export function openLeaderChannel(): LeaderChannel | null {
  if (typeof BroadcastChannel === 'undefined') return null;
  const channel = new BroadcastChannel(LEADER_CHANNEL);
  const adapter: LeaderChannel = {
    onmessage: null,
    postMessage: (message) => channel.postMessage(message),
    close: () => channel.close(),
  };
  channel.onmessage = (event) => adapter.onmessage?.({ data: event.data });
  return adapter;
}

export function newTabId(now: number = Date.now()): string {
  return `${now}-${Math.random().toString(36).slice(2)}`;
}

/**
 * Elects the one tab of a session that owns the notification connection: visible tabs first, a
 * sitting owner keeps its place, otherwise the smallest tab ID. The owner lease lives in local
 * storage; heartbeats on the broadcast channel speed up hand-overs.
 */
export class TabElection {
  readonly tabId: string;
  readonly #o: TabElectionOptions;
  readonly #now: () => number;
  readonly #heartbeats = new Map<string, TabLease>();
  #presence: Record<string, TabLease> = {};
  #owner: TabLease | null = null;
  #leader = false;
  #stopTimer: (() => void) | null = null;
  #destroyed = false;

  constructor(options: TabElectionOptions) {
    this.#o = options;
    this.#now = options.now ?? Date.now;
    this.tabId = options.tabId ?? newTabId(this.#now());
  }

  start(): void {
    if (this.#o.channel) this.#o.channel.onmessage = (event) => this.#receive(event.data);
    const every = this.#o.setInterval ?? ((task, ms) => {
      const timer = setInterval(task, ms);
      return () => clearInterval(timer);
    });
    this.#stopTimer = every(() => this.check(), ELECTION_INTERVAL_MS);
    this.check();
  }

  isLeader(): boolean {
    return this.#leader;
  }

  /** The visibility, focus or route of this tab changed. */
  reportState(): void {
    this.check();
  }

  check(): void {
    if (this.#destroyed) return;
    const me = this.#lease();
    this.#writePresence(me);
    const owner = this.#readOwner();
    const rightful = this.#rightful(owner);

    if (owner?.tabId === this.tabId && rightful !== this.tabId) {
      this.#giveUp();
      return;
    }
    if (!owner && rightful === this.tabId) {
      this.#write(leaderKey(this.#o.sessionId), me);
      const readBack = this.#o.storage ? this.#readOwner() : me;
      this.#setLeader(readBack?.tabId === this.tabId);
      this.#send({ type: 'heartbeat', sessionId: this.#o.sessionId, lease: me });
      return;
    }
    if (owner?.tabId === this.tabId) {
      this.#write(leaderKey(this.#o.sessionId), me);
      this.#setLeader(true);
    } else {
      this.#owner = owner;
      this.#setLeader(false);
    }
    this.#send({ type: 'heartbeat', sessionId: this.#o.sessionId, lease: me });
  }

  /** True when some tab of the session is known and none of them is visible. */
  allTabsHidden(): boolean {
    const leases = this.#freshLeases();
    return leases.length > 0 && leases.every((lease) => !lease.visible);
  }

  focusedTargets(): ScopedTarget[] {
    const seen = new Map<string, ScopedTarget>();
    for (const lease of this.#freshLeases()) {
      if (lease.focusedTarget) seen.set(JSON.stringify(lease.focusedTarget), lease.focusedTarget);
    }
    return [...seen.values()];
  }

  destroy(): void {
    if (this.#destroyed) return;
    this.#stopTimer?.();
    // Out of the presence map first, so the tabs that hear the release elect among themselves.
    const presence = this.#readPresence();
    delete presence[this.tabId];
    this.#write(presenceKey(this.#o.sessionId), presence);
    this.#giveUp();
    this.#destroyed = true;
    if (this.#o.channel) {
      this.#o.channel.onmessage = null;
      this.#o.channel.close();
    }
  }

  #lease(): TabLease {
    const visible = this.#o.isVisible();
    return { tabId: this.tabId, visible, focusedTarget: visible ? this.#o.focusedTarget() : null, renewedAt: this.#now() };
  }

  #fresh(lease: TabLease | null | undefined): lease is TabLease {
    return !!lease && this.#now() - lease.renewedAt <= LEASE_STALE_MS;
  }

  #freshLeases(): TabLease[] {
    const byTab = new Map<string, TabLease>();
    for (const lease of [...Object.values(this.#presence), ...this.#heartbeats.values()]) {
      if (!this.#fresh(lease)) continue;
      const known = byTab.get(lease.tabId);
      if (!known || known.renewedAt < lease.renewedAt) byTab.set(lease.tabId, lease);
    }
    return [...byTab.values()];
  }

  #rightful(owner: TabLease | null): string | null {
    const candidates = this.#freshLeases();
    const visible = candidates.filter((lease) => lease.visible);
    const pool = visible.length > 0 ? visible : candidates;
    if (owner && pool.some((lease) => lease.tabId === owner.tabId)) return owner.tabId;
    return pool.map((lease) => lease.tabId).sort()[0] ?? null;
  }

  #giveUp(): void {
    if (this.#readOwner()?.tabId === this.tabId) this.#remove(leaderKey(this.#o.sessionId));
    this.#setLeader(false);
    this.#send({ type: 'release', sessionId: this.#o.sessionId, tabId: this.tabId });
  }

  #receive(data: unknown): void {
    const parsed = channelMessageSchema.safeParse(data);
    if (!parsed.success || parsed.data.sessionId !== this.#o.sessionId || this.#destroyed) return;
    const message = parsed.data;
    if (message.type === 'release') {
      if (message.tabId === this.tabId) return;
      this.#heartbeats.delete(message.tabId);
      delete this.#presence[message.tabId];
      if (this.#readOwner()?.tabId === message.tabId) this.#remove(leaderKey(this.#o.sessionId));
      this.check();
      return;
    }
    const lease = message.lease;
    if (lease.tabId === this.tabId) return;
    this.#heartbeats.set(lease.tabId, lease);
    if (this.#readOwner()?.tabId === lease.tabId) this.#setLeader(false);
    else if (this.#leader && !this.#o.isVisible() && lease.visible) this.check();
  }

  #setLeader(leader: boolean): void {
    if (leader === this.#leader) return;
    this.#leader = leader;
    this.#o.onLeadershipChange(leader);
  }

  #send(message: ChannelMessage): void {
    try {
      this.#o.channel?.postMessage(message);
    } catch {
      // A closed channel leaves the election to storage events.
    }
  }

  #readOwner(): TabLease | null {
    const owner = this.#read(leaderKey(this.#o.sessionId), leaseSchema);
    return this.#fresh(owner) ? owner : null;
  }

  #readPresence(): Record<string, TabLease> {
    return this.#read(presenceKey(this.#o.sessionId), z.record(z.string(), leaseSchema)) ?? {};
  }

  #writePresence(me: TabLease): void {
    const presence: Record<string, TabLease> = {};
    for (const [tabId, lease] of Object.entries(this.#readPresence())) if (this.#fresh(lease)) presence[tabId] = lease;
    presence[this.tabId] = me;
    this.#presence = presence;
    this.#write(presenceKey(this.#o.sessionId), presence);
  }

  #read<T>(key: string, schema: z.ZodType<T>): T | null {
    try {
      const text = this.#o.storage?.getItem(key);
      if (!text) return null;
      const parsed = schema.safeParse(JSON.parse(text));
      return parsed.success ? parsed.data : null;
    } catch {
      return null;
    }
  }

  #write(key: string, value: unknown): void {
    try {
      this.#o.storage?.setItem(key, JSON.stringify(value));
    } catch {
      // Without storage the election runs on heartbeats alone.
    }
  }

  #remove(key: string): void {
    try {
      this.#o.storage?.removeItem(key);
    } catch {
      // As above.
    }
  }
}
