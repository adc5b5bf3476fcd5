// The page side of notification-engine-ingest.mjs: one organization's engine, as the service
// window builds it, takes in a stream of chat events through the real stream client — each
// frame delivered in a task of its own, as a socket delivers them — and shows them. The run
// ends when the last event has been acknowledged to the server (acknowledged = stored).
import { DesktopSettingsStore } from '../../web/notifications/engine/desktop-settings';
import { EngineRegistry } from '../../web/notifications/engine/engine-registry';
import { systemClock, timerScheduler } from '../../web/notifications/engine/engine-types';
import { createEventStore } from '../../web/notifications/engine/event-store';
import type { NotificationEvent } from '../../web/notifications/stream/stream-frames';
import { NotificationStreamClient, type StreamSocket } from '../../web/notifications/stream/stream-client';
import { FakePresenter } from '../../web/notifications/test-kit/fake-presenter';

/** A socket whose server sends every frame at once; each arrives in its own task, like a WebSocket message. */
class BurstSocket implements StreamSocket {
  readyState = 1;
  onopen: StreamSocket['onopen'] = null;
  onmessage: StreamSocket['onmessage'] = null;
  onclose: StreamSocket['onclose'] = null;
  onerror: StreamSocket['onerror'] = null;
  readonly acks: string[] = [];
  closedWith: string | null = null;
  #channel = new MessageChannel();
  #onAck: (cursor: string) => void = () => {};

  constructor() {
    this.#channel.port1.onmessage = (message) => this.onmessage?.({ data: message.data });
  }

  send(text: string): void {
    const frame = JSON.parse(text) as { type: string; cursor?: string };
    if (frame.type === 'ack') {
      this.acks.push(frame.cursor!);
      this.#onAck(frame.cursor!);
    }
  }

  close(code?: number, reason?: string): void {
    this.readyState = 3;
    this.closedWith = `${code} ${reason}`;
    this.#onAck('closed');
  }

  deliver(frame: unknown): void {
    this.#channel.port2.postMessage(JSON.stringify(frame));
  }

  acknowledged(cursor: string): Promise<void> {
    return new Promise((resolve, reject) => {
      this.#onAck = (acked) => {
        if (acked === cursor) resolve();
        if (acked === 'closed') reject(new Error(`the stream closed: ${this.closedWith}`));
      };
    });
  }
}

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
  const socket = new BurstSocket();
  const client = new NotificationStreamClient({
    organizationId: ORGANIZATION,
    httpOrigin: 'https://zagros.localhost',
    getToken: async () => 'bench',
    accept: async (input) => {
      const answer = await binding.accept(input);
      if (answer.duplicate) duplicates += 1;
      return answer;
    },
    onAlertRead: () => {},
    onNotificationsRemoved: () => {},
    reconcile: () => binding.reconcile(),
    onAuthenticationFailure: () => {},
    heartbeatMs: null,
    createSocket: () => socket,
  });
  await client.start();
  socket.deliver({ schemaVersion: 1, type: 'hello', currentCursor: '0', oldestRetainedCursor: '0' });
  const lastAcknowledged = socket.acknowledged(String(events.length));
  let transactions = 0;
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (this: IDBDatabase, ...args: Parameters<IDBDatabase['transaction']>) {
    if (args[1] === 'readwrite') transactions += 1;
    return transaction.apply(this, args);
  } as IDBDatabase['transaction'];
  const started = performance.now();
  for (let i = 0; i < events.length; i += 1) socket.deliver({ schemaVersion: 1, type: 'event', cursor: String(i + 1), event: events[i] });
  await lastAcknowledged;
  await binding.engine.settled();
  const ms = performance.now() - started;
  IDBDatabase.prototype.transaction = transaction;
  client.stop();
  if (socket.acks.length !== events.length) throw new Error(`${socket.acks.length} of ${events.length} events acknowledged`);
  const onScreen = presenter.models().map((model) => ({ kind: model.kind, count: model.count }));
  await registry.dispose();
  return { events: events.length, duplicates, ms, presented: presenter.presented, onScreen, transactions };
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
