import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { ApiError } from '../api/api-error';
import { openOfflineDb, type OfflineDb, type OutboxRow } from './offline-db';
import { Outbox, PARALLEL_SCOPES, type LockManagerLike, type OutboxEvent } from './outbox';

const USER = 'user-1';
let dbName = 0;
let db: Promise<OfflineDb>;
let clock: number;
let timers: { run: () => void; ms: number }[];
let events: OutboxEvent[];
/** What the fake server received, in order. */
let received: string[];
/** Failure to throw for the next executions of an entity, consumed one by one. */
let failures: Map<string, unknown[]>;

function makeOutbox(locks: LockManagerLike | null = null): Outbox {
  const outbox = new Outbox({
    db,
    now: () => clock,
    locks,
    isOnline: () => false,
    setTimer: (run, ms) => timers.push({ run, ms }),
    clearTimer: () => {},
  });
  const execute = async (row: OutboxRow) => {
    const queued = failures.get(row.entityId);
    const failure = queued?.shift();
    if (failure !== undefined) throw failure;
    received.push(`${row.type} ${row.entityId} ${JSON.stringify(row.payload)}`);
  };
  for (const type of ['chat.send', 'chat.edit', 'chat.delete', 'chat.read']) outbox.register(type, { execute });
  outbox.setListener((event) => events.push(event));
  return outbox;
}

const op = (type: string, entityId: string, payload: Record<string, unknown> = {}, scope = 'conv-a') => ({
  type,
  entityId,
  scope,
  userId: USER,
  payload,
});
const httpError = (status: number) => new ApiError({ message: `failed with ${status}`, status });

beforeEach(() => {
  db = openOfflineDb(`outbox-test-${++dbName}`);
  clock = 1_000_000;
  timers = [];
  events = [];
  received = [];
  failures = new Map();
});
afterEach(async () => (await db).close());

describe('Outbox', () => {
  it('replays each scope in enqueue order and deletes what the server took', async () => {
    const outbox = makeOutbox();
    await outbox.enqueue(op('chat.send', 'm1', { content: 'یک' }));
    await outbox.enqueue(op('chat.send', 'm2', { content: 'دو' }, 'conv-b'));
    await outbox.enqueue(op('chat.send', 'm3', { content: 'سه' }));
    await outbox.drain(USER);
    expect(received).toEqual(['chat.send m1 {"content":"یک"}', 'chat.send m3 {"content":"سه"}', 'chat.send m2 {"content":"دو"}']);
    expect(await outbox.rowsOf(USER)).toEqual([]);
    expect(events.map((e) => [e.type, e.row.entityId])).toEqual([['op-synced', 'm1'], ['op-synced', 'm3'], ['op-synced', 'm2']]);
  });

  it('sends nothing for a message sent and deleted while offline, and one send carrying the last edit', async () => {
    const outbox = makeOutbox();
    await outbox.enqueue(op('chat.send', 'gone', { content: 'x' }));
    await outbox.enqueue(op('chat.delete', 'gone'));
    await outbox.enqueue(op('chat.send', 'kept', { id: 'kept', content: 'a' }));
    await outbox.enqueue(op('chat.edit', 'kept', { messageId: 'kept', content: 'b' }));
    await outbox.enqueue(op('chat.edit', 'kept', { messageId: 'kept', content: 'c' }));
    await outbox.drain(USER);
    expect(received).toEqual(['chat.send kept {"id":"kept","content":"c","messageId":"kept"}']);
  });

  it('backs off a transient failure in one scope without holding up another', async () => {
    const outbox = makeOutbox();
    failures.set('m1', [httpError(503)]);
    await outbox.enqueue(op('chat.send', 'm1'));
    await outbox.enqueue(op('chat.send', 'm2'));
    await outbox.enqueue(op('chat.send', 'b1', {}, 'conv-b'));
    await outbox.drain(USER);
    expect(received).toEqual(['chat.send b1 {}']);
    const [waiting, behind] = await outbox.rowsOf(USER);
    expect(waiting).toMatchObject({ entityId: 'm1', status: 'pending', attempts: 1, nextAttemptAt: clock + 1000, lastError: 'ApiError: failed with 503' });
    expect(behind).toMatchObject({ entityId: 'm2', status: 'pending', attempts: 0 });
    expect(timers.map((t) => t.ms)).toEqual([1000]);

    clock += 1000;
    timers[0]!.run();
    await outbox.drain(USER);
    expect(received).toEqual(['chat.send b1 {}', 'chat.send m1 {}', 'chat.send m2 {}']);
  });

  it.each([
    { name: 'no answer', error: httpError(0), transient: true },
    { name: '429', error: httpError(429), transient: true },
    { name: '500', error: httpError(500), transient: true },
    { name: 'a crash that is no HTTP answer', error: new TypeError('boom'), transient: true },
    { name: '403', error: httpError(403), transient: false },
    { name: '404', error: httpError(404), transient: false },
  ])('treats $name as transient=$transient', async ({ error, transient }) => {
    const outbox = makeOutbox();
    failures.set('m1', [error]);
    await outbox.enqueue(op('chat.edit', 'm1'));
    await outbox.drain(USER);
    const [row] = await outbox.rowsOf(USER);
    expect(row).toMatchObject({ status: transient ? 'pending' : 'failed', attempts: 1 });
    expect(events.map((e) => e.type)).toEqual(transient ? [] : ['op-failed']);
  });

  it('doubles the wait up to a minute and gives up on the eighth failure', async () => {
    const outbox = makeOutbox();
    failures.set('m1', Array.from({ length: 8 }, () => httpError(500)));
    await outbox.enqueue(op('chat.send', 'm1'));
    const waits: number[] = [];
    for (let attempt = 0; attempt < 8; attempt += 1) {
      await outbox.drain(USER);
      const [row] = await outbox.rowsOf(USER);
      if (row!.status === 'pending') waits.push(row!.nextAttemptAt - clock);
      clock = row!.nextAttemptAt;
    }
    expect(waits).toEqual([1000, 2000, 4000, 8000, 16000, 32000, 60000]);
    expect(await outbox.rowsOf(USER)).toMatchObject([{ status: 'failed', attempts: 8 }]);
    expect(events).toMatchObject([{ type: 'op-failed', attempts: 8 }]);
  });

  it('runs a failed row again on a later pass, and retry starts it from a clean slate', async () => {
    const outbox = makeOutbox();
    failures.set('m1', [httpError(403), httpError(403)]);
    const row = await outbox.enqueue(op('chat.edit', 'm1'));
    await outbox.drain(USER);
    await outbox.drain(USER);
    expect(events.map((e) => e.type)).toEqual(['op-failed', 'op-failed']);
    await outbox.retry(row.opId);
    await outbox.drain(USER);
    expect(received).toEqual(['chat.edit m1 {}']);
  });

  it('executes again a row a closed page left in flight', async () => {
    const outbox = makeOutbox();
    const row = await outbox.enqueue(op('chat.send', 'm1'));
    await (await db).put('outbox', { ...row, status: 'inflight' });
    await makeOutbox().drain(USER);
    expect(received).toEqual(['chat.send m1 {}']);
  });

  it('has every row marked in flight before its request goes out, and deletes each once delivered', async () => {
    const outbox = new Outbox({ db, now: () => clock, locks: null, isOnline: () => false, setTimer: () => {}, clearTimer: () => {} });
    const seen: string[] = [];
    outbox.register('chat.send', {
      // A page dying now must leave the row as tried, so no later delete folds into a send the server may have.
      execute: async (row) => void seen.push(`${row.entityId} ${(await (await db).get('outbox', row.opId))?.status}`),
    });
    for (const id of ['m1', 'm2', 'm3']) await outbox.enqueue(op('chat.send', id));
    await outbox.drain(USER);
    expect(seen).toEqual(['m1 inflight', 'm2 inflight', 'm3 inflight']);
    expect(await outbox.rowsOf(USER)).toEqual([]);
  });

  it('deletes a row whose type has no handler', async () => {
    const outbox = makeOutbox();
    await outbox.enqueue(op('mail.unknown', 'x'));
    await outbox.drain(USER);
    expect(await outbox.rowsOf(USER)).toEqual([]);
  });

  it('numbers new rows after those another process stored', async () => {
    const first = makeOutbox();
    await first.enqueue(op('chat.read', 'c1'));
    await first.enqueue(op('chat.read', 'c2'));
    const later = await makeOutbox().enqueue(op('chat.read', 'c3'));
    expect(later.seq).toBe(3);
  });

  it('waits a second and tries again while another window holds the drain lock', async () => {
    let held = true;
    const locks: LockManagerLike = {
      request: (_name, _options, callback) => callback(held ? null : { name: 'braxo-outbox-leader' }),
    };
    const outbox = makeOutbox(locks);
    await outbox.enqueue(op('chat.send', 'm1'));
    await outbox.drain(USER);
    expect(received).toEqual([]);
    expect(timers.map((t) => t.ms)).toEqual([1000]);
    held = false;
    timers[0]!.run();
    await outbox.drain(USER);
    expect(received).toEqual(['chat.send m1 {}']);
  });

  it('settles the queue before a sign-out: waits out the drain of another window, stops at rows that cannot run now', async () => {
    let held = true;
    const locks: LockManagerLike = {
      request: (_name, _options, callback) => callback(held ? null : { name: 'braxo-outbox-leader' }),
    };
    const outbox = makeOutbox(locks);
    for (let n = 1; n <= 10; n += 1) await outbox.enqueue(op('chat.send', `m${n}`));
    await outbox.enqueue(op('chat.send', 'refused', {}, 'conv-b'));
    await outbox.enqueue(op('chat.send', 'later', {}, 'conv-c'));
    failures.set('refused', [httpError(403)]);
    failures.set('later', [httpError(503)]);
    const settled = outbox.settle(USER);
    await expect.poll(() => timers.some((t) => t.ms === 250)).toBe(true);
    expect(received).toEqual([]);
    held = false;
    timers.find((t) => t.ms === 250)!.run();
    await settled;
    expect(received).toHaveLength(10);
    expect((await outbox.rowsOf(USER)).map((row) => [row.entityId, row.status])).toEqual([
      ['refused', 'failed'],
      ['later', 'pending'],
    ]);
  });

  it('folds a request made during a drain into one more pass', async () => {
    const outbox = makeOutbox();
    await outbox.enqueue(op('chat.send', 'm1'));
    const running = outbox.drain(USER);
    await outbox.enqueue(op('chat.send', 'm2'));
    const folded = outbox.drain(USER);
    expect(folded).toBe(running);
    await running;
    expect(received).toEqual(['chat.send m1 {}', 'chat.send m2 {}']);
  });

  it('replays conversations side by side, each one write at a time in order, every write once', async () => {
    const outbox = new Outbox({ db, now: () => clock, locks: null, isOnline: () => false, setTimer: () => {}, clearTimer: () => {} });
    /** Requests the fake server holds until the test answers them. */
    const open: { row: OutboxRow; answer: () => void }[] = [];
    const sent: OutboxRow[] = [];
    outbox.register('chat.send', {
      execute: (row) =>
        new Promise<void>((resolve) => {
          sent.push(row);
          open.push({ row, answer: resolve });
        }),
    });
    const scopes = ['c1', 'c2', 'c3', 'c4', 'c5', 'c6'];
    for (let n = 1; n <= 3; n += 1) for (const scope of scopes) await outbox.enqueue(op('chat.send', `${scope}-m${n}`, {}, scope));

    const drained = outbox.drain(USER);
    let widest = 0;
    while (sent.length < 18) {
      await expect.poll(() => open.length).toBeGreaterThan(0);
      const scopesInFlight = open.map(({ row }) => row.scope);
      // Never two writes of one conversation at once, never more conversations than the limit.
      expect(new Set(scopesInFlight).size).toBe(scopesInFlight.length);
      expect(scopesInFlight.length).toBeLessThanOrEqual(PARALLEL_SCOPES);
      widest = Math.max(widest, scopesInFlight.length);
      // Answered newest first, so a walk that did not wait for its own answer would show.
      for (const request of open.splice(0).reverse()) request.answer();
    }
    await drained;

    expect(widest).toBe(PARALLEL_SCOPES);
    for (const scope of scopes) {
      expect(sent.filter((row) => row.scope === scope).map((row) => row.entityId)).toEqual([`${scope}-m1`, `${scope}-m2`, `${scope}-m3`]);
    }
    expect(new Set(sent.map((row) => row.opId)).size).toBe(18);
    expect(await outbox.rowsOf(USER)).toEqual([]);
  });

  it('sends nothing twice when a write is queued while its conversation is being replayed', async () => {
    const outbox = makeOutbox();
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    // The fake server holds the answer to m3 until the edit below is queued.
    outbox.register('chat.hold', { execute: () => held });
    for (let n = 1; n <= 20; n += 1) {
      await outbox.enqueue(op('chat.send', `m${n}`, {}, n % 2 ? 'conv-a' : 'conv-b'));
      if (n === 2) await outbox.enqueue(op('chat.hold', 'gate', {}, 'conv-a'));
    }
    const running = outbox.drain(USER);
    await expect.poll(() => received.includes('chat.send m1 {}')).toBe(true);
    await outbox.enqueue(op('chat.edit', 'm1', { content: 'ویرایش' }));
    expect(outbox.drain(USER)).toBe(running);
    release();
    await running;

    const inConversationA = received.filter((line) => / m\d*[13579] /.test(line));
    expect(inConversationA).toEqual([
      ...Array.from({ length: 10 }, (_, k) => `chat.send m${2 * k + 1} {}`),
      'chat.edit m1 {"content":"ویرایش"}',
    ]);
    expect(received.filter((line) => line.startsWith('chat.send'))).toHaveLength(20);
    expect(await outbox.rowsOf(USER)).toEqual([]);
  });
});
