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
    loadPage: vi.fn(),
    markAlertRead: vi.fn(async () => {}),
    sendReply: vi.fn(async () => {}),
    calls: { activeCall: () => null, confirmLeave: () => false, leaveCall: vi.fn(), answerRing: vi.fn(), declineRing: vi.fn() },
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
    expect(wiring.loadPage).toHaveBeenCalledWith(`/panel/chat/${CONVERSATION}`);
    expect(wiring.navigate).not.toHaveBeenCalled();
  });

  it('opens a target of the active organization inside the page, never by loading it', async () => {
    const wiring = actions();
    await createActionDispatcher(wiring).dispatch('r1', { type: 'open-target', target: chat('alborz.localhost') });
    expect(wiring.navigate).toHaveBeenCalledWith(`/panel/chat/${CONVERSATION}`);
    expect(wiring.loadPage).not.toHaveBeenCalled();
  });
});

describe('replying from a notification', () => {
  const MESSAGE = '0190f4a8-0000-7000-8000-00000000beef';
  const ROOT = '0190f4a8-0000-7000-8000-00000000f00d';
  const target = (inner: NotificationAction['target']['target'], organizationId = 'alborz.localhost') => ({ organizationId, target: inner });
  it.each<[string, NotificationAction['target'], string | null, string, [string, string, string | null] | null]>([
    ['to a conversation', target({ type: 'chat-conversation', conversationId: CONVERSATION }), '  سلام  ', 'handled', [CONVERSATION, 'سلام', null]],
    ['to a message, as a reply to it', target({ type: 'chat-message', conversationId: CONVERSATION, messageId: MESSAGE }), 'باشه', 'handled', [CONVERSATION, 'باشه', MESSAGE]],
    ['in a thread, to its root', target({ type: 'chat-thread', conversationId: CONVERSATION, messageId: MESSAGE, threadRootId: ROOT }), 'دیدم', 'handled', [CONVERSATION, 'دیدم', ROOT]],
    ['with a cancelled prompt', target({ type: 'chat-conversation', conversationId: CONVERSATION }), null, 'failed', null],
    ['with only blanks', target({ type: 'chat-conversation', conversationId: CONVERSATION }), '   ', 'failed', null],
    ['to something that is not chat', target({ type: 'alert-list' }), 'متن', 'failed', null],
    ['to another organization, after switching to it', target({ type: 'chat-conversation', conversationId: CONVERSATION }, 'zagros.localhost'), 'سلام', 'handled', [CONVERSATION, 'سلام', null]],
  ])('%s', async (_name, actionTarget, text, outcome, sent) => {
    const wiring = actions();
    expect(await createActionDispatcher(wiring).dispatch('r1', { type: 'reply', target: actionTarget }, text)).toBe(outcome);
    if (sent) expect(wiring.sendReply).toHaveBeenCalledWith(...sent);
    else expect(wiring.sendReply).not.toHaveBeenCalled();
  });

  it('reports a failed send as failed', async () => {
    const wiring = actions({ sendReply: async () => Promise.reject(new Error('offline')) });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const action: NotificationAction = { type: 'reply', target: target({ type: 'chat-conversation', conversationId: CONVERSATION }) };
    expect(await createActionDispatcher(wiring).dispatch('r1', action, 'سلام')).toBe('failed');
  });
});

const ROOM = '0190f4a8-0000-7000-8000-0000000ca111';
const OTHER_ROOM = '0190f4a8-0000-7000-8000-0000000ca222';
const room = (organizationId: string, roomId = ROOM, conversationId: string | null = CONVERSATION) => ({
  organizationId,
  target: { type: 'call-room' as const, roomId, ...(conversationId ? { conversationId } : {}) },
});

/** The window's side of a dispatch, written down in order: confirmations, leaves, switches, calls. */
function recordingActions(call: { organizationId?: string; liveRoomId: string } | null, confirm: boolean, leaveFails = false) {
  const log: string[] = [];
  const wiring = actions({
    switchOrganization: async (organizationId) => {
      log.push(`switch ${organizationId}`);
      return true;
    },
    navigate: (route) => void log.push(`navigate ${route}`),
    loadPage: (route) => void log.push(`load ${route}`),
    calls: {
      activeCall: () => call,
      confirmLeave: () => {
        log.push('confirm');
        return confirm;
      },
      leaveCall: async (liveRoomId) => {
        log.push(`leave ${liveRoomId}`);
        if (leaveFails) throw new Error('offline');
      },
      answerRing: async (liveRoomId, conversationId) => void log.push(`answer ${liveRoomId} ${conversationId}`),
      declineRing: async (liveRoomId) => void log.push(`decline ${liveRoomId}`),
    },
  });
  return { wiring, log };
}

describe('call actions from a notification', () => {
  const inCall = { organizationId: 'alborz.localhost', liveRoomId: OTHER_ROOM };
  it.each<[string, NotificationAction, { organizationId?: string; liveRoomId: string } | null, boolean, boolean, string, string[]]>([
    ['answers a ring', { type: 'answer-ring', target: room('alborz.localhost') }, null, false, false, 'handled', [`answer ${ROOM} ${CONVERSATION}`]],
    ['declines a ring', { type: 'decline-ring', target: room('alborz.localhost') }, null, false, false, 'handled', [`decline ${ROOM}`]],
    ['declines a ring of another organization after switching to it, then loads its page there', { type: 'decline-ring', target: room('zagros.localhost') }, null, false, false, 'handled', ['switch zagros.localhost', `decline ${ROOM}`, `load /panel/chat/${CONVERSATION}`]],
    ['answers a ring of another organization after switching to it, and opens its conversation in the page', { type: 'answer-ring', target: room('zagros.localhost') }, null, false, false, 'handled', ['switch zagros.localhost', `answer ${ROOM} ${CONVERSATION}`, `navigate /panel/chat/${CONVERSATION}`]],
    ['a ring of another organization without its conversation lands on the panel there', { type: 'decline-ring', target: room('zagros.localhost', ROOM, null) }, null, false, false, 'handled', ['switch zagros.localhost', `decline ${ROOM}`, 'load /panel']],
    ['cannot answer a ring without its conversation', { type: 'answer-ring', target: room('alborz.localhost', ROOM, null) }, null, false, false, 'failed', []],
    ['cannot decline what is not a call', { type: 'decline-ring', target: chat('alborz.localhost') }, null, false, false, 'failed', []],
    ['declining another ring during a call asks nothing', { type: 'decline-ring', target: room('alborz.localhost') }, inCall, false, false, 'handled', [`decline ${ROOM}`]],
    ['answering the ring of the current call asks nothing', { type: 'answer-ring', target: room('alborz.localhost', OTHER_ROOM) }, inCall, false, false, 'handled', [`answer ${OTHER_ROOM} ${CONVERSATION}`]],
    ['answering another ring during a call leaves the call once the user agrees', { type: 'answer-ring', target: room('alborz.localhost') }, inCall, true, false, 'handled', ['confirm', `leave ${OTHER_ROOM}`, `answer ${ROOM} ${CONVERSATION}`]],
    ['answering another ring is cancelled when the user keeps the call', { type: 'answer-ring', target: room('alborz.localhost') }, inCall, false, false, 'cancelled', ['confirm']],
    ['opening another organization during a call asks first; no keeps call and organization', { type: 'open-target', target: chat('zagros.localhost') }, inCall, false, false, 'cancelled', ['confirm']],
    ['opening another organization during a call leaves it, then switches', { type: 'open-target', target: chat('zagros.localhost') }, inCall, true, false, 'handled', ['confirm', `leave ${OTHER_ROOM}`, 'switch zagros.localhost', `load /panel/chat/${CONVERSATION}`]],
    ['a leave that fails fails the action', { type: 'open-target', target: chat('zagros.localhost') }, inCall, true, true, 'failed', ['confirm', `leave ${OTHER_ROOM}`]],
    ['a call of unknown organization counts as the active one', { type: 'open-target', target: chat('alborz.localhost') }, { liveRoomId: OTHER_ROOM }, false, false, 'handled', [`navigate /panel/chat/${CONVERSATION}`]],
  ])('%s', async (_name, action, call, confirm, leaveFails, outcome, log) => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { wiring, log: done } = recordingActions(call, confirm, leaveFails);
    expect(await createActionDispatcher(wiring).dispatch('r1', action)).toBe(outcome);
    expect(done).toEqual(log);
  });
});

describe('an action for another organization finishes the switch', () => {
  const ALERT_ID = ALERT;
  it.each<[string, NotificationAction, string | null, string, string[]]>([
    ['mark read loads the target page there', { type: 'mark-read', target: chat('zagros.localhost'), alertId: ALERT_ID }, null, 'handled', ['switch zagros.localhost', `load /panel/chat/${CONVERSATION}`]],
    ['a reply loads the conversation there', { type: 'reply', target: chat('zagros.localhost') }, 'سلام', 'handled', ['switch zagros.localhost', `load /panel/chat/${CONVERSATION}`]],
    ['a failed reply still loads the page there, not half switched', { type: 'reply', target: chat('zagros.localhost') }, '  ', 'failed', ['switch zagros.localhost', `load /panel/chat/${CONVERSATION}`]],
    ['the same organization loads nothing', { type: 'mark-read', target: chat('alborz.localhost'), alertId: ALERT_ID }, null, 'handled', []],
  ])('%s', async (_name, action, text, outcome, log) => {
    const { wiring, log: done } = recordingActions(null, false);
    expect(await createActionDispatcher(wiring).dispatch('r1', action, text)).toBe(outcome);
    expect(done).toEqual(log);
  });
});
