import { beforeEach, describe, expect, it, vi, type Mock } from 'vitest';
import type { DisplayModel } from '../ipc/notification-model';
import { FakePresenter } from '../test-kit/fake-presenter';
import { chatEvent, testUuid } from '../test-kit/sample-events';
import type { AcceptInput, NotificationEvent } from '../stream/stream-frames';
import { DEFAULT_DESKTOP_SETTINGS, DESKTOP_SETTINGS_KEY, DesktopSettingsStore, type DesktopSettings } from './desktop-settings';
import type { DeviceState } from './engine-types';
import { EngineRegistry } from './engine-registry';
import { createEventStore } from './event-store';

const NOW = new Date('2026-08-01T10:00:00.000Z');
const ZAGROS = 'zagros.localhost';
const ALBORZ = 'alborz.localhost';

let presenter: FakePresenter;
let sound: { play: Mock<(model: DisplayModel) => void> };
let device: DeviceState;
let registry: EngineRegistry;
let cursor = 0;

function newRegistry() {
  return new EngineRegistry({
    presenter,
    settings: new DesktopSettingsStore(),
    clock: { now: () => NOW.toISOString() },
    scheduler: { schedule: () => ({ cancel() {} }) },
    device: { state: () => device },
    sound,
    presenterPlaysSounds: false,
    actions: { dispatch: vi.fn(async () => {}) },
    storeName: `engine-test-${Math.random()}`,
  });
}

beforeEach(() => {
  presenter = new FakePresenter();
  sound = { play: vi.fn<(model: DisplayModel) => void>() };
  device = { locked: false, focusedTargets: [], desktopDnd: DEFAULT_DESKTOP_SETTINGS.desktopDnd, previewByOrganization: {} };
  registry = newRegistry();
});

async function deliver(event: NotificationEvent, organizationId = ZAGROS, overrides: Partial<AcceptInput> = {}) {
  const binding = registry.bindingFor(organizationId);
  const result = await binding.accept({ organizationId, cursor: String(++cursor), event, presentation: 'live', ...overrides });
  await binding.engine.settled();
  return result;
}

const writeSettings = (change: Partial<DesktopSettings>) =>
  localStorage.setItem(DESKTOP_SETTINGS_KEY, JSON.stringify({ ...DEFAULT_DESKTOP_SETTINGS, ...change }));
const conversation = (id: string) => ({ type: 'chat-conversation' as const, conversationId: id });
const ago = (ms: number) => new Date(NOW.getTime() - ms);

describe('notification engine', () => {
  it('stores a replayed event once and shows it at most once', async () => {
    const event = chatEvent({}, NOW);
    expect(await deliver(event)).toEqual({ accepted: true, duplicate: false, ackCursor: String(cursor) });
    expect(await deliver(event)).toEqual({ accepted: false, duplicate: true, ackCursor: String(cursor) });
    expect(presenter.presented).toBe(1);
    expect(sound.play).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a silent replay', chatEvent({}, NOW), { presentation: 'silent' as const }, 0],
    ['an event 61 s old', chatEvent({}, ago(61_000)), {}, 0],
    ['an event 59 s old', chatEvent({}, ago(59_000)), {}, 1],
  ])('shows %s %i times, and never again on a drain', async (_name, event, overrides, shown) => {
    await deliver(event, ZAGROS, overrides);
    await registry.engineFor(ZAGROS).drain(ZAGROS);
    expect(presenter.presented).toBe(shown);
  });

  it.each([
    ['locked', { locked: true }, {}, 0],
    ['do not disturb without end', {}, { desktopDnd: { enabled: true, until: null } }, 0],
    ['do not disturb that ended', {}, { desktopDnd: { enabled: true, until: ago(1000).toISOString() } }, 1],
    ['looking at the conversation', { focusedTargets: [{ organizationId: ZAGROS, target: chatEvent().target }] }, {}, 0],
  ])('while %s shows the event %i times', async (_name, state, settings, shown) => {
    device = { ...device, ...state };
    writeSettings(settings);
    await deliver(chatEvent({}, NOW));
    expect(presenter.presented).toBe(shown);
  });

  it('follows do-not-disturb turned on in another window between two events', async () => {
    await deliver(chatEvent({ target: conversation('0190f4a8-0000-7000-8000-0000000000a1') }, NOW));
    writeSettings({ desktopDnd: { enabled: true, until: null } });
    await deliver(chatEvent({ target: conversation('0190f4a8-0000-7000-8000-0000000000a2') }, NOW));
    expect(presenter.presented).toBe(1);
  });

  it.each([
    ['organization-only', { level: 'organization-only', organizationName: 'زاگرس' }],
    ['sender-only', { level: 'sender-only', organizationName: 'زاگرس', senderName: 'نرگس جعفری' }],
    ['sender-and-preview', { level: 'sender-and-preview', organizationName: 'زاگرس', senderName: 'نرگس جعفری', excerpt: 'سلام' }],
  ])('with the local preview %s shows %j', async (level, preview) => {
    writeSettings({ previewByOrganization: { [ZAGROS]: level as 'sender-only' } });
    await deliver(chatEvent({}, NOW));
    expect(presenter.models()[0]!.preview).toEqual(preview);
  });

  it('updates the presentation of the same conversation with count 2 and the newest preview', async () => {
    await deliver(chatEvent({}, NOW));
    const second = chatEvent({}, NOW);
    second.preview = { ...second.preview, excerpt: 'پیام دوم' } as NotificationEvent['preview'];
    await deliver(second);
    expect(presenter.models()).toHaveLength(1);
    expect(presenter.models()[0]).toMatchObject({ count: 2, preview: { excerpt: 'پیام دوم' } });
  });

  it('turns a fourth conversation of one organization into its overflow presentation', async () => {
    for (let i = 0; i < 4; i += 1) await deliver(chatEvent({ target: conversation(testUuid()) }, NOW));
    const models = presenter.models();
    expect(models).toHaveLength(3);
    const overflow = models.find((model) => model.kind === 'overflow')!;
    expect(overflow).toMatchObject({
      groupKey: JSON.stringify([ZAGROS, 'overflow']),
      count: 2,
      preview: { level: 'organization-only', organizationName: 'زاگرس' },
      actions: [],
    });
  });

  it('holds another organization back until one of the three slots frees', async () => {
    for (let i = 0; i < 3; i += 1) await deliver(chatEvent({ target: conversation(testUuid()) }, NOW));
    const binding = registry.bindingFor(ALBORZ);
    await binding.accept({ organizationId: ALBORZ, cursor: '99', event: chatEvent({}, NOW), presentation: 'live' });
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(presenter.models().map((model) => model.organizationId)).toEqual([ZAGROS, ZAGROS, ZAGROS]);
    registry.releasePresentation([...presenter.onScreen.keys()][0]!);
    await binding.engine.settled();
    expect(presenter.models().filter((model) => model.organizationId === ALBORZ)).toHaveLength(1);
  });

  it('keeps a presentation whose presenter failed pending until the next drain', async () => {
    const failing = vi.spyOn(presenter, 'present').mockRejectedValueOnce(new Error('window gone'));
    await deliver(chatEvent({}, NOW));
    expect(presenter.models()).toHaveLength(0);
    failing.mockRestore();
    await registry.engineFor(ZAGROS).drain(ZAGROS);
    expect(presenter.models()).toHaveLength(1);
  });
});

describe('event store', () => {
  it('lists pending events by time, then organization, then event, and prunes displayed ones', async () => {
    const store = createEventStore({ personId: 'p', sessionId: 's' }, { name: `store-${Math.random()}` });
    const late = chatEvent({}, NOW);
    const early = chatEvent({}, ago(5000));
    expect(await store.accept(ZAGROS, late)).toBe('accepted');
    expect(await store.accept(ALBORZ, early)).toBe('accepted');
    expect(await store.accept(ALBORZ, early)).toBe('duplicate');
    expect((await store.pending()).map((entry) => entry.event.eventId)).toEqual([early.eventId, late.eventId]);
    expect(await store.pending(ZAGROS)).toEqual([{ organizationId: ZAGROS, event: late }]);
    await store.markDisplayed(ALBORZ, early.eventId, ago(1000).toISOString());
    await store.prune(NOW.toISOString());
    expect(await store.accept(ALBORZ, early)).toBe('accepted');
    store.close();
  });
});
