// The page side of notification-engine-ingest.mjs: one organization's engine, as the service
// window builds it, takes in a stream of chat events one after another and shows them.
import { DesktopSettingsStore } from '../../web/notifications/engine/desktop-settings';
import { EngineRegistry } from '../../web/notifications/engine/engine-registry';
import { systemClock, timerScheduler } from '../../web/notifications/engine/engine-types';
import { createEventStore } from '../../web/notifications/engine/event-store';
import type { NotificationEvent } from '../../web/notifications/stream/stream-frames';
import { FakePresenter } from '../../web/notifications/test-kit/fake-presenter';

const ORGANIZATION = 'zagros.localhost';

function uuid(n: number): string {
  const hex = n.toString(16).padStart(12, '0');
  return `0190f4a8-7b2c-7d3e-8f10-${hex}`;
}

/** Chat events over `conversations` conversations; every `replayEvery`-th delivery repeats an earlier event. */
function deliveries(count: number, conversations: number, replayEvery: number): NotificationEvent[] {
  const events: NotificationEvent[] = [];
  for (let i = 0; i < count; i += 1) {
    if (replayEvery > 0 && i > 0 && i % replayEvery === 0) {
      events.push(events[i - replayEvery / 2]!);
      continue;
    }
    const target = { type: 'chat-conversation' as const, conversationId: uuid(1_000_000 + (i % conversations)) };
    events.push({
      eventId: uuid(i + 1),
      occurredAt: new Date().toISOString(),
      kind: 'chat.message.received',
      target,
      preview: { level: 'sender-and-preview', organizationName: 'زاگرس', senderName: 'امیر صادقی', excerpt: `پیام شمارهٔ ${i}` },
      actions: [{ type: 'open-target', target }],
    } as NotificationEvent);
  }
  return events;
}

export async function ingest(count: number, conversations: number, replayEvery: number) {
  const presenter = new FakePresenter();
  const registry = new EngineRegistry({
    presenter,
    settings: new DesktopSettingsStore(),
    clock: systemClock,
    scheduler: timerScheduler,
    device: { state: () => ({ locked: false, focusedTargets: [], desktopDnd: { enabled: false, until: null }, previewByOrganization: {} }) },
    sound: { play: () => {} },
    presenterPlaysSounds: true,
    actions: { dispatch: async () => {} },
    storeName: `braxo-ingest-bench-${crypto.randomUUID()}`,
  });
  const binding = registry.bindingFor(ORGANIZATION, { personId: 'bench', sessionId: crypto.randomUUID() });
  const events = deliveries(count, conversations, replayEvery);
  let duplicates = 0;
  const started = performance.now();
  for (let i = 0; i < events.length; i += 1) {
    const answer = await binding.accept({ organizationId: ORGANIZATION, cursor: String(i + 1), event: events[i]!, presentation: 'live' });
    if (answer.duplicate) duplicates += 1;
  }
  await binding.reconcile();
  const ms = performance.now() - started;
  const onScreen = presenter.models().map((model) => ({ kind: model.kind, count: model.count }));
  await registry.dispose();
  return { events: events.length, duplicates, ms, presented: presenter.presented, onScreen };
}

/** The event store alone: one `accept` per delivery, for comparison with the whole engine. */
export async function storeOnly(count: number, conversations: number, replayEvery: number) {
  const store = createEventStore({ personId: 'bench', sessionId: crypto.randomUUID() }, { name: `braxo-ingest-bench-${crypto.randomUUID()}` });
  const events = deliveries(count, conversations, replayEvery);
  const started = performance.now();
  for (const event of events) await store.accept(ORGANIZATION, event);
  const ms = performance.now() - started;
  store.close();
  return { events: events.length, ms };
}
