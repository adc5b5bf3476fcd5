import { describe, expect, it, vi } from 'vitest';
import type { DisplayModel } from '../ipc/notification-model';
import { BrowserPresenter, systemTag, systemText, type SystemNotifications } from './browser-presenter';

const ORG = 'alborz.example.com';
const CONVERSATION = '0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2b';
const MESSAGE = '0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2c';
const ROOM = '0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2d';
const EVENT = '0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2e';

function model(overrides: Partial<DisplayModel> = {}): DisplayModel {
  const target = { organizationId: ORG, target: { type: 'chat-message' as const, conversationId: CONVERSATION, messageId: MESSAGE } };
  return {
    kind: 'notification',
    organizationId: ORG,
    organizationName: 'البرز',
    groupKey: JSON.stringify([ORG, 'chat-message', CONVERSATION, MESSAGE]),
    target,
    preview: { level: 'sender-and-preview', organizationName: 'البرز', senderName: 'سارا', excerpt: 'سلام' },
    eventIds: [EVENT],
    count: 1,
    actions: [{ type: 'open-target', target }],
    ...overrides,
  };
}

const ring = model({
  kind: 'ring',
  target: { organizationId: ORG, target: { type: 'call-room', roomId: ROOM } },
  actions: [{ type: 'decline-ring', target: { organizationId: ORG, target: { type: 'call-room', roomId: ROOM } } }],
});

function fakeSystem(permission: NotificationPermission) {
  const shown: { title: string; body: string; tag: string; click: () => void; closed: boolean }[] = [];
  const system: SystemNotifications = {
    permission: () => permission,
    show: (title, { body, tag }, click) => {
      const entry = { title, body, tag, click, closed: false };
      shown.push(entry);
      return { close: () => (entry.closed = true) };
    },
  };
  return { system, shown };
}

describe('browser presenter', () => {
  it.each<[string, DisplayModel['preview'], string, string]>([
    ['sender and preview', { level: 'sender-and-preview', organizationName: 'البرز', senderName: 'سارا', excerpt: 'سلام' }, 'سارا — البرز', 'سلام'],
    ['sender only', { level: 'sender-only', organizationName: 'البرز', senderName: 'سارا' }, 'سارا — البرز', 'New activity'],
    ['organization only', { level: 'organization-only', organizationName: 'البرز' }, 'البرز', 'New activity'],
  ])('titles a system notification with %s', (_name, preview, title, body) => {
    expect(systemText(model({ preview }))).toEqual({ title, body });
  });

  it.each<[string, DisplayModel, string]>([
    ['a chat message by conversation and message', model(), `braxo:${ORG}:chat-message:${CONVERSATION}:${MESSAGE}`],
    ['a call room by room', ring, `braxo:${ORG}:call-room:${ROOM}`],
    [
      'anything else by group key',
      model({ target: { organizationId: ORG, target: { type: 'alert-list' } }, groupKey: '["g"]' }),
      `braxo:${ORG}:alert-list:["g"]`,
    ],
  ])('tags %s', (_name, shown, tag) => {
    expect(systemTag(shown)).toBe(tag);
  });

  it.each<[string, boolean, NotificationPermission, number]>([
    ['every tab hidden and permission granted', true, 'granted', 1],
    ['a tab visible', false, 'granted', 0],
    ['permission refused', true, 'denied', 0],
  ])('raises a system notification with %s', async (_name, hidden, permission, count) => {
    const { system, shown } = fakeSystem(permission);
    const presenter = new BrowserPresenter({ allTabsHidden: () => hidden, system, onSystemClick: () => {} });
    await presenter.present(model());
    expect(shown).toHaveLength(count);
    expect(presenter.cards()).toHaveLength(1);
  });

  it('reopens the system notification on update, closes it on dismiss, and answers a click with the card action', async () => {
    const { system, shown } = fakeSystem('granted');
    const onSystemClick = vi.fn();
    const presenter = new BrowserPresenter({ allTabsHidden: () => true, system, onSystemClick, newId: () => 'p-1' });
    const handle = await presenter.present(model());
    await presenter.update(handle, model({ count: 2 }));
    expect(shown.map((entry) => entry.closed)).toEqual([true, false]);
    shown[1]!.click();
    expect(onSystemClick).toHaveBeenCalledWith({ id: 'p-1' }, 'open-target');
    await presenter.dismiss(handle);
    expect(shown[1]!.closed).toBe(true);
    expect(presenter.cards()).toEqual([]);

    const ringHandle = await presenter.present(ring);
    shown.at(-1)!.click();
    expect(onSystemClick).toHaveBeenLastCalledWith(ringHandle, 'decline-ring');
  });
});
