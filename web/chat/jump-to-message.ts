import type { QueryClient } from '@tanstack/react-query';
import { apiErrorCode } from '../core/api/api-error';
import type { ChatUiState } from './chat-ui-state';
import { hasMessage, keepLocalMessages } from './message-cache';
import { chatKeys, fetchMessagesPage, type MessagePageParam, type MessagesData } from './queries';

export const JUMP_TEXTS = {
  gone: 'این پیام دیگر در دسترس نیست',
  failed: 'خطا در یافتن پیام',
} as const;

/** How long a message brought into view by a jump stays highlighted. */
export const JUMP_HIGHLIGHT_MS = 1800;

async function replaceWithPage(client: QueryClient, conversationId: string, param: MessagePageParam, keepLocal: boolean): Promise<void> {
  const key = chatKeys.messages(conversationId);
  await client.cancelQueries({ queryKey: key, exact: true });
  const page = await fetchMessagesPage(conversationId, param);
  const fetched: MessagesData = { pages: [page], pageParams: [param] };
  client.setQueryData<MessagesData>(key, (previous) => (keepLocal ? keepLocalMessages(previous, fetched) : fetched));
}

/**
 * Brings a message into view: at once when it is loaded, otherwise after the page around it
 * has taken the place of the conversation's loaded pages. Returns whether it can be shown.
 */
export async function jumpToMessage(
  client: QueryClient,
  ui: ChatUiState,
  conversationId: string,
  messageId: string,
  notify: (message: string) => void,
): Promise<boolean> {
  // The target is set first, so the view holds still instead of reacting to the pages changing.
  ui.scrollToMessage(messageId);
  const loaded = client.getQueryData<MessagesData>(chatKeys.messages(conversationId));
  if (hasMessage(loaded, messageId)) return true;
  try {
    await replaceWithPage(client, conversationId, { kind: 'around', messageId }, false);
    return true;
  } catch (error) {
    if (ui.scrollTarget === messageId) ui.scrollToMessage(null);
    notify(apiErrorCode(error) === 'NOT_FOUND' ? JUMP_TEXTS.gone : JUMP_TEXTS.failed);
    return false;
  }
}

/** Back to the newest messages after a jump; messages written here and not yet sent stay. */
export async function jumpToLatest(client: QueryClient, conversationId: string, notify: (message: string) => void): Promise<void> {
  try {
    await replaceWithPage(client, conversationId, { kind: 'tail' }, true);
  } catch {
    notify(JUMP_TEXTS.failed);
  }
}
