import { describe, expect, it, vi } from 'vitest';
import type { NotificationProfile } from '../../core/profiles/notification-profile';
import type { SessionRecord } from '../../core/session/session-record';
import { ConnectionManager, type ManagedConnection, type ProfileWithSession } from './connection-manager';

const profile = (organizationId: string, backgroundEnabled = true): NotificationProfile => ({
  organizationId,
  title: organizationId,
  apiOrigin: `https://${organizationId}`,
  chatApiOrigin: `https://${organizationId}`,
  notificationSocketOrigin: `wss://${organizationId}`,
  logoUrl: null,
  backgroundEnabled,
  connectionLabel: organizationId,
});

const token = (claims: object) => `h.${btoa(JSON.stringify(claims)).replace(/=+$/, '')}.s`;
const session = (sub: string, sessionId: string, access = 'a'): SessionRecord => ({
  access_token: token({ sub, session_id: sessionId, access }),
  refresh_token: 'r',
  expires_at: 1,
  user: { id: sub },
});

function manager() {
  const created: { entry: ProfileWithSession; connection: ManagedConnection & { start: ReturnType<typeof vi.fn> } }[] = [];
  const instance = new ConnectionManager({
    create: (entry) => {
      const connection = {
        start: vi.fn(async () => {}),
        stop: vi.fn(),
        wake: vi.fn(async () => ({ messages: 0, conversations: 0 })),
        updateSession: vi.fn(),
        snapshot: () => ({ organizationId: entry.profile.organizationId, connection: 'connected' as const, unread: { messages: 0, conversations: 0 }, loginRequired: false }),
      };
      created.push({ entry, connection });
      return connection;
    },
    sleep: async () => {},
    random: () => 0,
  });
  return { instance, created };
}

describe('connection manager', () => {
  it('connects the 20 lowest Organization IDs of 25 and reports the other 5 as disabled', async () => {
    const { instance, created } = manager();
    const ids = Array.from({ length: 25 }, (_, i) => `org${String(i + 1).padStart(2, '0')}.localhost`);
    const answer = await instance.reconcile([...ids].reverse().map((id) => ({ profile: profile(id), session: session('p', 's') })));
    expect(answer.enabled).toEqual(ids.slice(0, 20));
    expect(answer.disabled).toEqual(ids.slice(20));
    expect(created.every(({ connection }) => connection.start.mock.calls.length === 1)).toBe(true);
    expect(instance.snapshots()).toHaveLength(20);
  });

  it.each([
    ['a refresh with the same person and session keeps the connection', session('p1', 's1', 'new'), 1],
    ['another person replaces it', session('p2', 's1'), 2],
    ['signing out replaces it', null, 2],
  ])('%s', async (_name, next, connections) => {
    const { instance, created } = manager();
    await instance.reconcile([{ profile: profile('zagros.localhost'), session: session('p1', 's1') }]);
    await instance.reconcile([{ profile: profile('zagros.localhost'), session: next }]);
    expect(created).toHaveLength(connections);
    if (connections === 1) expect(created[0]!.connection.updateSession).toHaveBeenCalledWith(next);
    else expect(created[0]!.connection.stop).toHaveBeenCalled();
  });

  it('stops connections whose organization is no longer background-enabled, and refuses work after shutdown', async () => {
    const { instance, created } = manager();
    await instance.reconcile([{ profile: profile('zagros.localhost'), session: null }]);
    await instance.reconcile([{ profile: profile('zagros.localhost', false), session: null }]);
    expect(created[0]!.connection.stop).toHaveBeenCalled();
    instance.shutdown();
    await expect(instance.reconcile([])).rejects.toThrow('Connection manager is shut down');
  });

  it.each<[string, (instance: ConnectionManager, entries: ProfileWithSession[]) => Promise<unknown>]>([
    ['a wake', (instance) => instance.wake()],
    ['a newer reconcile of the same profiles', (instance, entries) => instance.reconcile(entries)],
  ])('starts every queued connection when %s comes in during the starts', async (_name, interrupt) => {
    const pauses: (() => void)[] = [];
    const started: string[] = [];
    const instance = new ConnectionManager({
      create: (entry) => ({
        start: vi.fn(async () => void started.push(entry.profile.organizationId)),
        stop: vi.fn(),
        wake: vi.fn(async () => ({ messages: 0, conversations: 0 })),
        updateSession: vi.fn(),
        snapshot: vi.fn(),
      }),
      sleep: () => new Promise<void>((resolve) => pauses.push(resolve)),
      random: () => 0,
    });
    const ids = Array.from({ length: 6 }, (_, i) => `org${i + 1}.localhost`);
    const entries = ids.map((id) => ({ profile: profile(id), session: session('p', 's') }));
    let done = false;
    const first = instance.reconcile(entries);
    await vi.waitFor(() => expect(pauses.length).toBeGreaterThan(0));
    const second = interrupt(instance, entries);
    void Promise.all([first, second]).then(() => (done = true));
    while (!done) {
      pauses.splice(0).forEach((resume) => resume());
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    expect(started.sort()).toEqual(ids);
  });

  it('tries a failing start three times', async () => {
    const start = vi.fn(async () => Promise.reject(new Error('down')));
    const failing = new ConnectionManager({
      create: () => ({ start, stop: vi.fn(), wake: vi.fn(), updateSession: vi.fn(), snapshot: vi.fn() }),
      sleep: async () => {},
    });
    await failing.reconcile([{ profile: profile('zagros.localhost'), session: null }]);
    expect(start).toHaveBeenCalledTimes(3);
  });
});
