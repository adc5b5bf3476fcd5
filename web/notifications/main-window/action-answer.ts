import type { NotificationAction } from '../ipc/notification-model';
import type { DispatchOutcome } from './action-dispatcher';

export const REPLY_PROMPT = 'پاسخ خود را بنویسید';
export const REPLY_FAILED = 'ارسال پاسخ ناموفق بود';

export interface ActionAnswerDeps {
  dispatch(requestId: string, action: NotificationAction, replyText: string | null): Promise<DispatchOutcome>;
  /** Answers the service's action request. */
  answer(requestId: string, result: 'handled' | 'cancelled'): Promise<void>;
  /** The browser's prompt: blocks until the person is done, however long that takes. */
  prompt(text: string): string | null;
  /** Tells the person that their reply did not go out. */
  replyFailed(text: string): void;
}

/**
 * Carries out an action the service asked for. A reply is answered before the prompt opens: the
 * service waits only 10 s for its answer, and a person may take longer to type; answering after a
 * slow prompt would count as "not ready" while the reply still went out, inviting a second one.
 * So the reply is delivered on its own after the answer, exactly once, and a failure is said here.
 */
export async function answerServiceAction(requestId: string, action: NotificationAction, deps: ActionAnswerDeps): Promise<void> {
  if (action.type !== 'reply') {
    const outcome = await deps.dispatch(requestId, action, null);
    await deps.answer(requestId, outcome === 'handled' ? 'handled' : 'cancelled');
    return;
  }
  await deps.answer(requestId, 'handled');
  const text = deps.prompt(REPLY_PROMPT);
  if (text === null || !text.trim()) return;
  if ((await deps.dispatch(requestId, action, text)) !== 'handled') deps.replyFailed(REPLY_FAILED);
}
