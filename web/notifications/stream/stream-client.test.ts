import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { compareCursors, isCursor, maxCursor } from './cursor';
import { NotificationStreamClient, reconnectDelay, streamUrl, type StreamClientOptions } from './stream-client';
import type { AcceptInput } from './stream-frames';
import { settle, socketFactory } from '../test-kit/fake-socket';
import { chatEvent } from '../test-kit/sample-events';

describe('cursors', () => {
  it.each([
    ['10', '9', 1],
    ['9', '10', -1],
    ['250', '250', 0],
    ['123456789012345678901234567890', '123456789012345678901234567889', 1],
    ['0', '1', -1],
  ])('%s compared with %s is %i', (a, b, expected) => {
    expect(compareCursors(a, b)).toBe(expected);
  });

  it.each([
    ['0', true],
    ['250', true],
    ['123456789012345678901234567890', true],
    ['01', false],
    ['-1', false],
    ['1e3', false],
    [' 1', false],
    ['', false],
    [7, false],
  ])('%j is a cursor: %s', (value, expected) => {
    expect(isCursor(value)).toBe(expected);
  });

  it.each([
    ['9', '10', '10'],
    ['10', '9', '10'],
    ['18446744073709551616', '18446744073709551615', '18446744073709551616'],
    ['5', '5', '5'],
  ])('the larger of %s and %s is %s', (a, b, larger) => {
    expect(maxCursor(a, b)).toBe(larger);
  });

  it.each(['01', '-1', '1.5', '', 'abc'])('refuses %j as an initial cursor', (cursor) => {
    expect(() => new NotificationStreamClient(options({ initialCursor: cursor }))).toThrow(
      'Notification stream cursor must be a decimal cursor',
    );
  });
});

describe('stream address and back-off', () => {
  it.each([
    ['https://zagros.localhost:8788', 'wss://zagros.localhost:8788/v1/notifications/ws?channel=desktop-stream'],
    ['http://127.0.0.1:8787', 'ws://127.0.0.1:8787/v1/notifications/ws?channel=desktop-stream'],
  ])('%s streams at %s', (origin, url) => {
    expect(streamUrl(origin, 'desktop-stream')).toBe(url);
  });

  it.each([
    [0, 1, 1000],
    [1, 1, 2000],
    [2, 0.5, 2000],
    [5, 1, 30000],
    [40, 0.999, 29970],
    [3, 0, 0],
  ])('attempt %i with random %f waits %i ms', (attempts, random, delay) => {
    expect(reconnectDelay(attempts, random)).toBe(delay);
  });
});

let factory: ReturnType<typeof socketFactory>;
let accepted: AcceptInput[];

function options(overrides: Partial<StreamClientOptions> = {}): StreamClientOptions {
  return {
    organizationId: 'zagros.localhost',
    httpOrigin: 'https://zagros.localhost:8788',
    getToken: async () => 'token-1',
    accept: async (input) => {
      accepted.push(input);
      return { accepted: true, duplicate: false, ackCursor: input.cursor };
    },
    onAlertRead: () => {},
    onNotificationsRemoved: () => {},
    reconcile: vi.fn(async () => {}),
    onAuthenticationFailure: vi.fn(),
    random: () => 1,
    heartbeatMs: null,
    createSocket: factory?.create,
    ...overrides,
  };
}

beforeEach(() => {
  factory = socketFactory();
  accepted = [];
});
afterEach(() => vi.useRealTimers());

const hello = (currentCursor: string) => ({ schemaVersion: 1, type: 'hello', currentCursor, oldestRetainedCursor: '1' });
const eventFrame = (cursor: string) => ({ schemaVersion: 1, type: 'event', cursor, event: chatEvent() });

describe('notification stream client', () => {
  it('offers the product and token subprotocols', async () => {
    const client = new NotificationStreamClient(options());
    await client.start();
    expect(factory.last().protocols).toEqual(['braxo.notifications.v1', 'braxo.token.token-1']);
    client.stop();
    expect(factory.last().closedWith).toEqual({ code: 1000, reason: 'Notification stream stopped' });
  });

  it('jumps to the server cursor on a first connection, reconciles once and takes the replay silently', async () => {
    const o = options();
    const client = new NotificationStreamClient(o);
    await client.start();
    const socket = factory.last();
    socket.receive(hello('250'));
    socket.receive(eventFrame('250'));
    socket.receive(eventFrame('251'));
    await settle();
    expect(socket.sent).toEqual([
      { schemaVersion: 1, type: 'resume', cursor: '250' },
      { schemaVersion: 1, type: 'ack', cursor: '250' },
      { schemaVersion: 1, type: 'ack', cursor: '251' },
    ]);
    expect(o.reconcile).toHaveBeenCalledTimes(1);
    expect(accepted.map((input) => [input.cursor, input.presentation])).toEqual([
      ['250', 'silent'],
      ['251', 'live'],
    ]);
  });

  it('resumes from its acknowledged cursor after a reconnect, without a jump', async () => {
    vi.useFakeTimers();
    const o = options({ initialCursor: '9' });
    const client = new NotificationStreamClient(o);
    await client.start();
    factory.last().receive(hello('12'));
    factory.last().receive(eventFrame('10'));
    await vi.advanceTimersByTimeAsync(0);
    factory.last().drop(1006);
    await vi.advanceTimersByTimeAsync(1000);
    expect(factory.sockets).toHaveLength(2);
    factory.last().receive(hello('12'));
    expect(factory.last().sent[0]).toEqual({ schemaVersion: 1, type: 'resume', cursor: '10' });
    expect(o.reconcile).not.toHaveBeenCalled();
    client.stop();
  });

  it.each([
    ['a frame that is not JSON', ['{'], 4002, 'Malformed notification stream frame'],
    ['an event before hello', [eventFrame('1')], 4002, 'Malformed notification stream frame'],
    ['an unknown key', [hello('0'), { ...eventFrame('1'), extra: 1 }], 4002, 'Malformed notification stream frame'],
    ['a cursor with a leading zero', [hello('0'), eventFrame('01')], 4002, 'Malformed notification stream frame'],
  ])('closes on %s', async (_name, frames, code, reason) => {
    const client = new NotificationStreamClient(options());
    await client.start();
    for (const frame of frames) factory.last().receive(frame);
    await settle();
    expect(factory.sockets[0]!.closedWith).toEqual({ code, reason });
    client.stop();
  });

  it('closes with 1011 when accepting fails and with 4002 when the engine answers another cursor', async () => {
    const failing = new NotificationStreamClient(options({ accept: async () => Promise.reject(new Error('disk')) }));
    await failing.start();
    factory.last().receive(hello('0'));
    factory.last().receive(eventFrame('1'));
    await settle();
    expect(factory.last().closedWith).toEqual({ code: 1011, reason: 'Notification acceptance failed' });
    failing.stop();

    const wrong = new NotificationStreamClient(
      options({ accept: async () => ({ accepted: true, duplicate: false, ackCursor: '2' }) }),
    );
    await wrong.start();
    factory.last().receive(hello('0'));
    factory.last().receive(eventFrame('1'));
    await settle();
    expect(factory.last().closedWith).toEqual({ code: 4002, reason: 'Malformed notification stream frame' });
    expect(factory.last().types()).toEqual(['resume']);
    wrong.stop();
  });

  it('acknowledges only after accept has finished', async () => {
    let finish: () => void = () => {};
    const client = new NotificationStreamClient(
      options({
        accept: (input) =>
          new Promise((resolve) => {
            finish = () => resolve({ accepted: true, duplicate: false, ackCursor: input.cursor });
          }),
      }),
    );
    await client.start();
    factory.last().receive(hello('0'));
    factory.last().receive(eventFrame('1'));
    await settle();
    expect(factory.last().types()).toEqual(['resume']);
    finish();
    await settle();
    expect(factory.last().types()).toEqual(['resume', 'ack']);
    client.stop();
  });

  it('hands events arriving together to the engine at once, and acknowledges each in order once stored', async () => {
    const finishers = new Map<string, () => void>();
    const client = new NotificationStreamClient(
      options({
        accept: (input) =>
          new Promise((resolve) => finishers.set(input.cursor, () => resolve({ accepted: true, duplicate: false, ackCursor: input.cursor }))),
      }),
    );
    await client.start();
    factory.last().receive(hello('0'));
    for (const cursor of ['1', '2', '3']) factory.last().receive(eventFrame(cursor));
    await settle();
    expect([...finishers.keys()]).toEqual(['1', '2', '3']);
    finishers.get('3')!();
    finishers.get('2')!();
    await settle();
    expect(factory.last().types()).toEqual(['resume']);
    finishers.get('1')!();
    await settle();
    expect(factory.last().sent.filter((frame) => frame.type === 'ack').map((frame) => frame.cursor)).toEqual(['1', '2', '3']);
    client.stop();
  });

  it('treats an event during a resync as malformed and ignores a second resync', async () => {
    let finish: () => void = () => {};
    const reconcile = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    const client = new NotificationStreamClient(options({ reconcile, initialCursor: '5' }));
    await client.start();
    const socket = factory.last();
    socket.receive(hello('7'));
    socket.receive({ schemaVersion: 1, type: 'resync-required' });
    socket.receive({ schemaVersion: 1, type: 'resync-required' });
    await settle();
    expect(reconcile).toHaveBeenCalledTimes(1);
    finish();
    await settle();
    expect(socket.sent.at(-1)).toEqual({ schemaVersion: 1, type: 'resume', cursor: '7' });
    socket.receive({ schemaVersion: 1, type: 'resync-required' });
    socket.receive(eventFrame('8'));
    await settle();
    expect(socket.closedWith).toEqual({ code: 4002, reason: 'Malformed notification stream frame' });
    client.stop();
  });

  it('acknowledges alert reads and removals after their handlers ran', async () => {
    const onAlertRead = vi.fn();
    const client = new NotificationStreamClient(options({ onAlertRead, initialCursor: '3' }));
    await client.start();
    const id = chatEvent().eventId;
    factory.last().receive(hello('3'));
    factory.last().receive({ schemaVersion: 1, type: 'alert-read', cursor: '4', alertIds: [id] });
    factory.last().receive({ schemaVersion: 1, type: 'notifications-removed', cursor: '5', eventIds: [id] });
    await settle();
    expect(onAlertRead).toHaveBeenCalledWith([id]);
    expect(factory.last().sent.slice(1)).toEqual([
      { schemaVersion: 1, type: 'ack', cursor: '4' },
      { schemaVersion: 1, type: 'ack', cursor: '5' },
    ]);
    expect(client.acknowledgedCursor).toBe('5');
    client.stop();
  });

  it('runs recovery on 4001 and reports a fatal one once, then keeps retrying', async () => {
    vi.useFakeTimers();
    const o = options({ recoverAuthentication: async () => 'fatal' });
    const client = new NotificationStreamClient(o);
    await client.start();
    factory.last().drop(4001);
    await vi.advanceTimersByTimeAsync(1000);
    factory.last().drop(4001);
    await vi.advanceTimersByTimeAsync(2000);
    expect(o.onAuthenticationFailure).toHaveBeenCalledTimes(1);
    expect(factory.sockets).toHaveLength(3);
    client.stop();
  });

  it('sends numbered pings on the heartbeat', async () => {
    vi.useFakeTimers();
    const client = new NotificationStreamClient(options({ heartbeatMs: 30000 }));
    await client.start();
    factory.last().receive(hello('0'));
    await vi.advanceTimersByTimeAsync(60000);
    expect(factory.last().sent.slice(1)).toEqual([
      { schemaVersion: 1, type: 'ping', nonce: 'browser-1' },
      { schemaVersion: 1, type: 'ping', nonce: 'browser-2' },
    ]);
    client.stop();
  });
});
