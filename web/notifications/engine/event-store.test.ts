import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { chatEvent } from '../test-kit/sample-events';
import type { NotificationEvent } from '../stream/stream-frames';
import { createEventStore, organizationView, type EventStore } from './event-store';

const ZAGROS = 'zagros.localhost';
const ALBORZ = 'alborz.localhost';
const NOW = new Date('2026-08-01T10:00:00.000Z');
const at = (offsetMs: number) => new Date(NOW.getTime() + offsetMs).toISOString();
const ring = (): NotificationEvent => chatEvent({ kind: 'chat.call.rang', expiresAt: at(30_000) } as Partial<NotificationEvent>);

const identity = { personId: 'person-1', sessionId: 'session-1' };
const freshName = () => `event-store-${Math.random()}`;

// The events carry fixed times; the store's age limit reads the clock.
beforeEach(() => void vi.spyOn(Date, 'now').mockReturnValue(NOW.getTime()));
afterEach(() => vi.restoreAllMocks());

describe('event store: each event is recorded once per identity', () => {
  it.each<[string, (store: EventStore, event: NotificationEvent, name: string) => Promise<'accepted' | 'duplicate'>, string]>([
    ['the same event again', (store, event) => store.accept(ZAGROS, event), 'duplicate'],
    [
      'the same event after it was shown',
      async (store, event) => {
        await store.markDisplayed(ZAGROS, event.eventId, at(0));
        return store.accept(ZAGROS, event);
      },
      'duplicate',
    ],
    ['the same event ID in another organization', (store, event) => store.accept(ALBORZ, event), 'accepted'],
    [
      'the same event for another session of the person',
      (_store, event, name) => createEventStore({ ...identity, sessionId: 'session-2' }, { name }).accept(ZAGROS, event),
      'accepted',
    ],
    [
      'the same event for the same identity through a second store',
      (_store, event, name) => createEventStore(identity, { name }).accept(ZAGROS, event),
      'duplicate',
    ],
    [
      'an event a second store of the identity took in after this one had read the organization',
      async (store, _event, name) => {
        const later = chatEvent({}, NOW);
        await createEventStore(identity, { name }).accept(ZAGROS, later);
        return store.accept(ZAGROS, later);
      },
      'duplicate',
    ],
    [
      'the same event after a prune that left it pending',
      async (store, event) => {
        await store.prune(at(60_000));
        return store.accept(ZAGROS, event);
      },
      'duplicate',
    ],
    [
      'the same event after a prune of it once shown',
      async (store, event) => {
        await store.markDisplayed(ZAGROS, event.eventId, at(0));
        await store.prune(at(1));
        return store.accept(ZAGROS, event);
      },
      'accepted',
    ],
  ])('%s is %s', async (_name, second, outcome) => {
    const name = freshName();
    const store = createEventStore(identity, { name });
    const event = chatEvent({}, NOW);
    expect(await store.accept(ZAGROS, event)).toBe('accepted');
    expect(await second(store, event, name)).toBe(outcome);
    store.close();
  });
});

describe('event store: display states', () => {
  it.each<[string, (store: EventStore, event: NotificationEvent) => Promise<void>, boolean, boolean]>([
    ['a new event', async () => {}, true, false],
    ['a shown event', (store, event) => store.markDisplayed(ZAGROS, event.eventId, at(0)), false, false],
    ['a ring marked active', (store, event) => store.markRingActive(ZAGROS, event.eventId), false, true],
    [
      'an active ring shown at last',
      async (store, event) => {
        await store.markRingActive(ZAGROS, event.eventId);
        await store.markDisplayed(ZAGROS, event.eventId, at(0));
      },
      false,
      false,
    ],
  ])('%s is pending: %s, an active ring: %s', async (_name, change, pending, active) => {
    const store = createEventStore(identity, { name: freshName() });
    const event = ring();
    await store.accept(ZAGROS, event);
    await change(store, event);
    expect((await store.pending(ZAGROS)).map((entry) => entry.event.eventId)).toEqual(pending ? [event.eventId] : []);
    expect((await store.activeRings()).map((entry) => entry.event.eventId)).toEqual(active ? [event.eventId] : []);
    store.close();
  });

  it('never marks an ordinary event as an active ring', async () => {
    const store = createEventStore(identity, { name: freshName() });
    const event = chatEvent({}, NOW);
    await store.accept(ZAGROS, event);
    await store.markRingActive(ZAGROS, event.eventId);
    expect(await store.activeRings()).toEqual([]);
    expect((await store.pending()).map((entry) => entry.event.eventId)).toEqual([event.eventId]);
    store.close();
  });

  it('keeps pending and recently shown events through a prune', async () => {
    const store = createEventStore(identity, { name: freshName() });
    const [old, recent, waiting] = [chatEvent({}, NOW), chatEvent({}, NOW), chatEvent({}, NOW)];
    for (const event of [old, recent, waiting]) await store.accept(ZAGROS, event);
    await store.markDisplayed(ZAGROS, old.eventId, at(-10_000));
    await store.markDisplayed(ZAGROS, recent.eventId, at(10_000));
    await store.prune(at(0));
    expect(await store.accept(ZAGROS, old)).toBe('accepted');
    expect(await store.accept(ZAGROS, recent)).toBe('duplicate');
    expect(await store.accept(ZAGROS, waiting)).toBe('duplicate');
    store.close();
  });
});

describe('event store: writes arriving together', () => {
  const writeTransactions = (spy: { mock: { calls: unknown[][] } }) => spy.mock.calls.filter(([, mode]) => mode === 'readwrite').length;

  it('stores a burst of events in one transaction and answers each after it committed', async () => {
    const store = createEventStore(identity, { name: freshName() });
    await store.accept(ZAGROS, chatEvent({}, NOW));
    const transactions = vi.spyOn(IDBDatabase.prototype, 'transaction');
    // More than one database record holds.
    const burst = Array.from({ length: 600 }, () => chatEvent({}, NOW));
    const outcomes = await Promise.all([...burst, burst[0]!].map((event) => store.accept(ZAGROS, event)));
    expect(outcomes).toEqual([...burst.map(() => 'accepted'), 'duplicate']);
    expect(writeTransactions(transactions)).toBe(1);
    await Promise.all(burst.map((event) => store.markDisplayed(ZAGROS, event.eventId, at(0))));
    expect(writeTransactions(transactions)).toBe(2);
    expect(await store.pending(ZAGROS)).toHaveLength(1);
    expect(await Promise.all(burst.slice(-3).map((event) => store.accept(ZAGROS, event)))).toEqual(['duplicate', 'duplicate', 'duplicate']);
    store.close();
  });

  it('answers no event of a burst whose write failed, and takes them again afterwards', async () => {
    const store = createEventStore(identity, { name: freshName() });
    await store.accept(ZAGROS, chatEvent({}, NOW));
    const burst = Array.from({ length: 3 }, () => chatEvent({}, NOW));
    const put = vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementationOnce(() => {
      throw new DOMException('The disk is full', 'QuotaExceededError');
    });
    const outcomes = await Promise.allSettled(burst.map((event) => store.accept(ZAGROS, event)));
    expect(outcomes.map((outcome) => outcome.status)).toEqual(['rejected', 'rejected', 'rejected']);
    put.mockRestore();
    expect(await Promise.all(burst.map((event) => store.accept(ZAGROS, event)))).toEqual(['accepted', 'accepted', 'accepted']);
    expect(await store.pending(ZAGROS)).toHaveLength(4);
    store.close();
  });
});

describe('event store: an earlier version of the database', () => {
  it('keeps the events stored one record each: the shown ones known, the others still pending', async () => {
    const name = freshName();
    const [shown, waiting] = [chatEvent({}, NOW), chatEvent({}, new Date(NOW.getTime() + 1))];
    await new Promise<void>((resolve, reject) => {
      const request = indexedDB.open(name, 3);
      request.onupgradeneeded = () => {
        const events = request.result.createObjectStore('events', { keyPath: ['personId', 'sessionId', 'organizationId', 'eventId'] });
        for (const [event, displayState] of [[shown, 'displayed'], [waiting, 'pending']] as const) {
          events.put({ ...identity, organizationId: ZAGROS, eventId: event.eventId, occurredAt: event.occurredAt, displayState, event });
        }
      };
      request.onsuccess = () => (request.result.close(), resolve());
      request.onerror = () => reject(request.error);
    });
    const store = createEventStore(identity, { name });
    expect((await store.pending(ZAGROS)).map((entry) => entry.event.eventId)).toEqual([waiting.eventId]);
    expect(await Promise.all([shown, waiting].map((event) => store.accept(ZAGROS, event)))).toEqual(['duplicate', 'duplicate']);
    expect(await store.accept(ZAGROS, chatEvent({}, NOW))).toBe('accepted');
    store.close();
  });
});

describe('event store: bounded history', () => {
  const DAY = 24 * 60 * 60 * 1000;
  it('keeps of each organization only the newest shown events within the age limit, and every event not yet shown', async () => {
    const store = createEventStore(identity, { name: freshName(), retention: { maxEvents: 3, maxAgeMs: 30 * DAY }, now: () => NOW.getTime() });
    const shown = [-40 * DAY, -5, -4, -3, -2, -1].map((offset) => chatEvent({}, new Date(NOW.getTime() + offset)));
    const waiting = chatEvent({}, new Date(NOW.getTime() - 60 * DAY));
    const elsewhere = chatEvent({}, new Date(NOW.getTime() - 50 * DAY));
    for (const event of [...shown, waiting]) await store.accept(ZAGROS, event);
    await store.accept(ALBORZ, elsewhere);
    for (const event of shown) await store.markDisplayed(ZAGROS, event.eventId, at(0));
    await store.trim(ZAGROS);
    const kept = await Promise.all([...shown, waiting].map((event) => store.accept(ZAGROS, event)));
    // A forgotten event is new again; a kept one is still known.
    expect(kept).toEqual(['accepted', 'accepted', 'accepted', 'duplicate', 'duplicate', 'duplicate', 'duplicate']);
    expect(await store.accept(ALBORZ, elsewhere)).toBe('duplicate');
    store.close();
  });

  it('applies the limits by itself as the events of an organization come in', async () => {
    const name = freshName();
    const limits = { retention: { maxEvents: 2, maxAgeMs: 30 * DAY }, now: () => NOW.getTime() };
    const earlier = createEventStore(identity, { name, ...limits });
    const shown = [-3, -2, -1].map((offset) => chatEvent({}, new Date(NOW.getTime() + offset)));
    for (const event of shown) await earlier.accept(ZAGROS, event);
    await Promise.all(shown.map((event) => earlier.markDisplayed(ZAGROS, event.eventId, at(0))));
    earlier.close();

    const store = createEventStore(identity, { name, ...limits });
    const next = chatEvent({}, NOW);
    expect(await store.accept(ZAGROS, next)).toBe('accepted');
    // Written after the trim the accept set off, so it lands after it.
    await store.markDisplayed(ZAGROS, next.eventId, at(0));
    expect(await store.accept(ZAGROS, shown[0]!)).toBe('accepted');
    store.close();
  });
});

describe('event store: organization view', () => {
  it.each<[string, (view: ReturnType<typeof organizationView>, event: NotificationEvent) => unknown]>([
    ['accept', (view, event) => view.accept(ALBORZ, event)],
    ['markDisplayed', (view, event) => view.markDisplayed(ALBORZ, event.eventId, at(0))],
    ['markRingActive', (view, event) => view.markRingActive(ALBORZ, event.eventId)],
  ])('refuses %s for another organization', (_name, call) => {
    const view = organizationView(createEventStore(identity, { name: freshName() }), ZAGROS);
    expect(() => call(view, chatEvent())).toThrow('Organization mismatch');
  });

  it('lists only its own organization', async () => {
    const store = createEventStore(identity, { name: freshName() });
    const [mine, theirs] = [chatEvent({}, NOW), chatEvent({}, NOW)];
    await store.accept(ZAGROS, mine);
    await store.accept(ALBORZ, theirs);
    expect((await organizationView(store, ZAGROS).pending()).map((entry) => entry.event.eventId)).toEqual([mine.eventId]);
    store.close();
  });
});
