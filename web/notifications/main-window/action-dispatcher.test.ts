import { describe, expect, it, vi } from 'vitest';
import type { NotificationAction } from '../ipc/notification-model';
import { createActionDispatcher, type MainWindowActions } from './action-dispatcher';

const CONVERSATION = '0190f4a8-0000-7000-8000-00000000c0de';
const ALERT = '0190f4a8-0000-7000-8000-0000000a1e47';
const chat = (organizationId: string) => ({ organizationId, target: { type: 'chat-conversation' as const, conversationId: CONVERSATION } });

function actions(overrides: Partial<MainWindowActions> = {}): MainWindowActions {
  return {
    bringForward: vi.fn(async () => {}),
    activeOrganizationId: () => 'alborz.localhost',
    switchOrganization: vi.fn(async () => true),
    navigate: vi.fn(),
    markAlertRead: vi.fn(async () => {}),
    ...overrides,
  };
}

describe('notification action dispatch in the workspace window', () => {
  it.each<[string, NotificationAction, Partial<MainWindowActions>, string]>([
    ['opens a conversation of the active organization', { type: 'open-target', target: chat('alborz.localhost') }, {}, 'handled'],
    ['switches to another organization first', { type: 'open-target', target: chat('zagros.localhost') }, {}, 'handled'],
    ['needs a sign-in when the switch cannot enter', { type: 'open-target', target: chat('zagros.localhost') }, { switchOrganization: async () => false }, 'auth-required'],
    ['marks an alert read', { type: 'mark-read', target: chat('alborz.localhost'), alertId: ALERT }, {}, 'handled'],
    ['cannot mark read without the alert ID', { type: 'mark-read', target: chat('alborz.localhost'), eventId: ALERT }, {}, 'failed'],
    ['fails when the window cannot come forward', { type: 'open-target', target: chat('alborz.localhost') }, { bringForward: async () => Promise.reject(new Error('gone')) }, 'failed'],
  ])('%s', async (_name, action, overrides, outcome) => {
    const dispatcher = createActionDispatcher(actions(overrides));
    expect(await dispatcher.dispatch('r1', action)).toBe(outcome);
  });

  it('routes to the conversation after switching, and runs a repeated request once', async () => {
    const wiring = actions();
    const dispatcher = createActionDispatcher(wiring);
    const action: NotificationAction = { type: 'open-target', target: chat('zagros.localhost') };
    const [first, second] = await Promise.all([dispatcher.dispatch('r1', action), dispatcher.dispatch('r1', action)]);
    expect([first, second]).toEqual(['handled', 'handled']);
    expect(wiring.switchOrganization).toHaveBeenCalledTimes(1);
    expect(wiring.navigate).toHaveBeenCalledWith(`/panel/chat/${CONVERSATION}`);
  });
});
