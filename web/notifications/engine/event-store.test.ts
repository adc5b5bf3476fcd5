import { describe, expect, it } from 'vitest';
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
