import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { NotificationAction } from '../ipc/notification-model';
import { ActionExchange, ACTION_TIMEOUT_MS } from '../service/action-exchange';
import { answerServiceAction, REPLY_FAILED, REPLY_PROMPT } from './action-answer';
import { createActionDispatcher, type MainWindowActions } from './action-dispatcher';

const CONVERSATION = '0190f4a8-0000-7000-8000-00000000c0de';
const MESSAGE = '0190f4a8-0000-7000-8000-00000000beef';
const reply: NotificationAction = {
  type: 'reply',
  target: { organizationId: 'alborz.localhost', target: { type: 'chat-message', conversationId: CONVERSATION, messageId: MESSAGE } },
};

/**
 * The service's action exchange and the workspace window's answer, wired as the two windows are.
 * The prompt stands for the person typing: `typingMs` passes on the service's clock meanwhile.
 */
function twoWindows({ typingMs, typed, sendReply = vi.fn(async () => {}) }: { typingMs: number; typed: string | null; sendReply?: MainWindowActions['sendReply'] }) {
  const replyFailed = vi.fn();
  const prompt = vi.fn((text: string) => {
    expect(text).toBe(REPLY_PROMPT);
    vi.advanceTimersByTime(typingMs);
    return typed;
  });
  const dispatcher = createActionDispatcher({
    bringForward: async () => {},
    activeOrganizationId: () => 'alborz.localhost',
    switchOrganization: async () => true,
    navigate: () => {},
    loadPage: () => {},
    markAlertRead: async () => {},
    sendReply,
    calls: { activeCall: () => null, confirmLeave: () => false, leaveCall: async () => {}, answerRing: async () => {}, declineRing: async () => {} },
  });
  let settled: Promise<void> = Promise.resolve();
  const exchange = new ActionExchange(async (message) => {
    if (message.type !== 'action') return;
    settled = answerServiceAction(message.requestId, message.action, {
      dispatch: dispatcher.dispatch,
      answer: async (requestId, result) => exchange.answer(requestId, result),
      prompt,
      replyFailed,
    });
  });
  return { exchange, sendReply, replyFailed, done: () => settled };
}

describe('a reply typed in the workspace window', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it.each([
    ['typed in 2 s', 2_000],
    ['typed in 15 s, past the service wait', ACTION_TIMEOUT_MS + 5_000],
  ])('%s: the service hears "handled" and the reply goes out once', async (_name, typingMs) => {
    const windows = twoWindows({ typingMs, typed: '  باشه، فردا می‌بینمت  ' });
    await expect(windows.exchange.dispatch(reply)).resolves.toBeUndefined();
    await windows.done();
    expect(windows.sendReply).toHaveBeenCalledTimes(1);
    expect(windows.sendReply).toHaveBeenCalledWith(CONVERSATION, 'باشه، فردا می‌بینمت', MESSAGE);
    expect(windows.replyFailed).not.toHaveBeenCalled();
  });

  it.each([
    ['a cancelled prompt', null],
    ['a blank reply', '   '],
  ])('%s sends nothing and says nothing', async (_name, typed) => {
    const windows = twoWindows({ typingMs: 1_000, typed });
    await windows.exchange.dispatch(reply);
    await windows.done();
    expect(windows.sendReply).not.toHaveBeenCalled();
    expect(windows.replyFailed).not.toHaveBeenCalled();
  });

  it('says so in the window when the reply could not be sent', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const windows = twoWindows({ typingMs: 1_000, typed: 'باشه', sendReply: vi.fn(async () => Promise.reject(new Error('offline'))) });
    await windows.exchange.dispatch(reply);
    await windows.done();
    expect(windows.replyFailed).toHaveBeenCalledWith(REPLY_FAILED);
  });
});
