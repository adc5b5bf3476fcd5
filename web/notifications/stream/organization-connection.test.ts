import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { NotificationProfile } from '../../core/profiles/notification-profile';
import type { ConnectionSnapshot } from '../ipc/ipc-messages';
import { socketFactory, type FakeSocket } from '../test-kit/fake-socket';
import { chatEvent, testUuid } from '../test-kit/sample-events';
import type { ConnectionHttp } from './connection-http';
import { OrganizationConnection, UNREAD_FOLLOW_UP_MS } from './organization-connection';
import type { AcceptInput, AcceptResult } from './stream-frames';

const ZAGROS = 'zagros.localhost';
const profile: NotificationProfile = {
  organizationId: ZAGROS,
  title: 'زاگرس',
  apiOrigin: 'https://zagros.localhost:8788/',
  chatApiOrigin: 'https://zagros.localhost:8788/',
  notificationSocketOrigin: 'wss://zagros.localhost:8788/',
  logoUrl: null,
  backgroundEnabled: true,
  connectionLabel: 'zagros.localhost',
};
const session = { access_token: 'token-1', refresh_token: 'refresh-1', expires_at: 4_000_000_000, user: { id: 'u1' } };

const hello = (currentCursor: string) => ({ schemaVersion: 1, type: 'hello', currentCursor, oldestRetainedCursor: '1' });
const eventFrame = (cursor: string, event = chatEvent()) => ({ schemaVersion: 1, type: 'event', cursor, event });

let factory: ReturnType<typeof socketFactory>;
let serverUnread: number;
let unreadFetches: number;
let states: ConnectionSnapshot[];
let answerDuplicate: boolean;

function connect() {
  const http: ConnectionHttp = {
    refreshSession: async () => session,
    chatUnreadSummary: async () => {
      unreadFetches += 1;
      return { unreadMessages: serverUnread, unreadConversations: serverUnread > 0 ? 1 : 0 };
    },
    chatAction: async () => {},
    notificationReconciliation: async () => {},
  };
  return new OrganizationConnection({
    profile,
    session,
    http,
    readSession: async () => session,
    writeSession: async () => {},
    accept: async (input: AcceptInput): Promise<AcceptResult> => ({
      accepted: !answerDuplicate,
      duplicate: answerDuplicate,
      ackCursor: input.cursor,
    }),
    onAlertRead: () => {},
    onNotificationsRemoved: () => {},
    reconcileNotifications: async () => {},
    onState: (snapshot) => states.push(snapshot),
    createSocket: factory.create,
    random: () => 0,
    heartbeatMs: null,
  });
}

const lastUnread = () => states.at(-1)?.unread.messages;

beforeEach(() => {
  vi.useFakeTimers();
  factory = socketFactory();
  serverUnread = 0;
  unreadFetches = 0;
  states = [];
  answerDuplicate = false;
});
afterEach(() => vi.useRealTimers());

/** Starts a connection on a server whose log is at `cursor` and lets the follow-up of the hello pass. */
async function streaming(cursor = '5') {
  const connection = connect();
  await connection.start();
  const socket = factory.last();
  socket.receive(hello(cursor));
  await vi.advanceTimersByTimeAsync(UNREAD_FOLLOW_UP_MS);
  return { connection, socket };
}

describe('unread counts of an organization connection', () => {
  it('fetches the counts when the stream comes up, also when the server has nothing to replay', async () => {
    serverUnread = 4;
    await streaming('0');
    expect(unreadFetches).toBe(1);
    expect(lastUnread()).toBe(4);
  });

  it.each<[string, (socket: FakeSocket) => void]>([
    ['a live event', (socket) => socket.receive(eventFrame('6'))],
    ['an event replayed after a reconnect', (socket) => socket.receive(eventFrame('5'))],
    ['an alert read elsewhere', (socket) => socket.receive({ schemaVersion: 1, type: 'alert-read', cursor: '6', alertIds: [testUuid()] })],
    [
      'removed notifications',
      (socket) => socket.receive({ schemaVersion: 1, type: 'notifications-removed', cursor: '6', eventIds: [testUuid()] }),
    ],
  ])('shows the server’s count shortly after %s', async (_what, deliver) => {
    const { socket } = await streaming('5');
    serverUnread = 7;
    deliver(socket);
    await vi.advanceTimersByTimeAsync(UNREAD_FOLLOW_UP_MS);
    expect(lastUnread()).toBe(7);
  });

  it('fetches once for a burst of events', async () => {
    const { socket } = await streaming();
    const before = unreadFetches;
    serverUnread = 3;
    for (const cursor of ['6', '7', '8']) socket.receive(eventFrame(cursor));
    await vi.advanceTimersByTimeAsync(UNREAD_FOLLOW_UP_MS);
    expect(unreadFetches - before).toBe(1);
    expect(lastUnread()).toBe(3);
  });

  it('does not fetch for an event it already had', async () => {
    const { socket } = await streaming();
    const before = unreadFetches;
    answerDuplicate = true;
    socket.receive(eventFrame('6'));
    await vi.advanceTimersByTimeAsync(UNREAD_FOLLOW_UP_MS);
    expect(unreadFetches).toBe(before);
  });

  it('drops the pending fetch when stopped, and reports nothing afterwards', async () => {
    const { connection, socket } = await streaming();
    const before = unreadFetches;
    serverUnread = 9;
    socket.receive(eventFrame('6'));
    await vi.advanceTimersByTimeAsync(0);
    connection.stop();
    const reported = states.length;
    await vi.advanceTimersByTimeAsync(UNREAD_FOLLOW_UP_MS);
    expect(unreadFetches).toBe(before);
    expect(states).toHaveLength(reported);
    expect(states.at(-1)).toMatchObject({ connection: 'disconnected' });
  });

  it('keeps counts fetched for an earlier run out of the state', async () => {
    const { connection } = await streaming();
    serverUnread = 9;
    const fetch = connection.refreshUnread();
    connection.stop();
    await expect(fetch).resolves.toEqual({ messages: 9, conversations: 1 });
    expect(lastUnread()).not.toBe(9);
  });
});

describe('state of an organization connection', () => {
  it.each<[string, () => Promise<OrganizationConnection>, string, string]>([
    ['opening', async () => { const c = connect(); await c.start(); return c; }, 'connected', 'opening'],
    ['streaming', async () => (await streaming()).connection, 'connected', 'up'],
    [
      'after the server went away',
      async () => {
        const { connection, socket } = await streaming();
        socket.drop(1006);
        return connection;
      },
      'connected',
      'lost',
    ],
    [
      'streaming with a new session',
      async () => {
        const { connection } = await streaming();
        connection.updateSession({ ...session, access_token: 'token-2' });
        return connection;
      },
      'connected',
      'up',
    ],
    [
      'opening with a new session',
      async () => {
        const c = connect();
        await c.start();
        c.updateSession({ ...session, access_token: 'token-2' });
        return c;
      },
      'connecting',
      'opening',
    ],
    [
      'stopped',
      async () => {
        const { connection } = await streaming();
        connection.stop();
        return connection;
      },
      'disconnected',
      'opening',
    ],
  ])('is %s', async (_name, arrange, connection, link) => {
    const subject = await arrange();
    expect(subject.snapshot().connection).toBe(connection);
    expect(subject.link()).toBe(link);
    subject.stop();
  });
});

describe('the stream cursor across page loads', () => {
  it('resumes where the last page acknowledged, so the events sent meanwhile are not skipped', async () => {
    const first = await streaming('5');
    first.socket.receive(eventFrame('6'));
    first.socket.receive(eventFrame('7'));
    await vi.advanceTimersByTimeAsync(1000);
    expect(first.socket.sent.filter((frame) => frame.type === 'ack').map((frame) => frame.cursor)).toEqual(['6', '7']);

    // The page reloads; the server has gone on to cursor 12 meanwhile.
    const reloaded = connect();
    await reloaded.start();
    factory.last().receive(hello('12'));
    await vi.advanceTimersByTimeAsync(0);
    expect(factory.last().sent[0]).toEqual({ schemaVersion: 1, type: 'resume', cursor: '7' });
  });

  it('writes the cursor when the page goes away before the delayed write', async () => {
    const { socket } = await streaming('5');
    socket.receive(eventFrame('6'));
    await vi.advanceTimersByTimeAsync(0);
    window.dispatchEvent(new Event('pagehide'));
    expect(localStorage.getItem(`braxo-desktop-notification-cursor:${ZAGROS}:u1`)).toBe('6');
  });
});
