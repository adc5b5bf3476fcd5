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
  it('stores a burst of events in one transaction and answers each after it committed', async () => {
    const store = createEventStore(identity, { name: freshName() });
    await store.accept(ZAGROS, chatEvent({}, NOW));
    const transactions = vi.spyOn(IDBDatabase.prototype, 'transaction');
    const burst = Array.from({ length: 20 }, () => chatEvent({}, NOW));
    const outcomes = await Promise.all([...burst, burst[0]!].map((event) => store.accept(ZAGROS, event)));
    expect(outcomes).toEqual([...burst.map(() => 'accepted'), 'duplicate']);
    expect(transactions.mock.calls.filter(([, mode]) => mode === 'readwrite')).toHaveLength(1);
    await Promise.all(burst.map((event) => store.markDisplayed(ZAGROS, event.eventId, at(0))));
    expect(transactions.mock.calls.filter(([, mode]) => mode === 'readwrite')).toHaveLength(2);
    expect(await store.pending(ZAGROS)).toHaveLength(1);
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
