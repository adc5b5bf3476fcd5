import { routeForTarget } from '../core/shell/notification-targets';
import type { NotificationCallActions } from '../notifications/main-window/action-dispatcher';
import { declineRing } from './api';
import type { CallController } from './call-controller';
import type { CallStore } from './call-store';

export const CALL_CONFLICT_QUESTION = 'برای ادامه باید تماس فعلی را ترک کنید. ادامه می‌دهید؟';
/** How long an answer from a notification waits for the panel (and its calls) to come up. */
const CALLS_READY_TIMEOUT_MS = 8000;

/** The main window's call state and controller, while the panel that holds them is mounted. */
export interface MainWindowCalls {
  store: CallStore;
  controller: CallController;
}

let current: MainWindowCalls | null = null;
const waiting = new Set<(calls: MainWindowCalls) => void>();

/**
 * Makes the window's calls reachable from outside the panel (notification actions arrive at the
 * window's root). Returns the withdrawal.
 */
export function provideMainWindowCalls(calls: MainWindowCalls): () => void {
  current = calls;
  for (const resolve of [...waiting]) resolve(calls);
  waiting.clear();
  return () => {
    if (current === calls) current = null;
  };
}

export function mainWindowCalls(): MainWindowCalls | null {
  return current;
}

/** The window's calls once the panel holding them is mounted; null after `timeoutMs`. */
export function whenMainWindowCalls(timeoutMs: number): Promise<MainWindowCalls | null> {
  if (current) return Promise.resolve(current);
  return new Promise((resolve) => {
    const done = (calls: MainWindowCalls | null) => {
      clearTimeout(timer);
      waiting.delete(done);
      resolve(calls);
    };
    const timer = setTimeout(() => done(null), timeoutMs);
    waiting.add(done);
  });
}

/**
 * Answering, declining and leaving for notification actions. An answer that arrives while the
 * window shows no panel opens the call's conversation and answers once the panel is up; a
 * decline needs no panel.
 */
export function mainWindowCallActions(navigate: (route: string) => void, ask: (question: string) => boolean = (q) => window.confirm(q)): NotificationCallActions {
  return {
    activeCall: () => current?.store.activeCall.get() ?? null,
    confirmLeave: () => ask(CALL_CONFLICT_QUESTION),
    async leaveCall(liveRoomId) {
      await current?.controller.leaveCall(liveRoomId);
    },
    async answerRing(liveRoomId, conversationId) {
      let calls = current;
      if (!calls) {
        navigate(routeForTarget({ type: 'call-room', roomId: liveRoomId, conversationId }));
        calls = await whenMainWindowCalls(CALLS_READY_TIMEOUT_MS);
      }
      if (!calls) throw new Error(`Calls did not come up to answer live room "${liveRoomId}"`);
      calls.controller.answerRing({ liveRoomId, conversationId });
    },
    async declineRing(liveRoomId) {
      if (current) await current.controller.declineRing(liveRoomId);
      else await declineRing(liveRoomId).catch(() => undefined);
    },
  };
}
