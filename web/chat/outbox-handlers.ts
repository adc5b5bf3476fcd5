import type { QueryClient } from '@tanstack/react-query';
import { apiErrorStatus } from '../core/api/api-error';
import type { Outbox, OutboxEvent, OutboxRow } from '../core/offline';
import { deleteMessage, editMessage, pinMessage, removeReaction, sendMessage, setReaction, updateMembershipState } from './api';
import { replaceOptimisticMessage, setMessageStatus } from './message-cache';
import { chatKeys } from './queries';

export const CHAT_TEXTS = {
  pinned: 'پیام پین شد',
  unpinned: 'پین برداشته شد',
  pinRefused: 'فقط مدیر گفتگو می‌تواند پیام را پین کند',
  failed: 'ارسال ناموفق بود — دوباره تلاش کنید',
  sendRefused: 'شما اجازهٔ نوشتن در این گفتگو را ندارید',
} as const;

export interface Toasts {
  success(message: string): void;
  error(message: string): void;
}

const str = (value: unknown): string => (typeof value === 'string' ? value : '');
const strOrNull = (value: unknown): string | null => (typeof value === 'string' ? value : null);

/** The chat operations the outbox replays, each calling its endpoint. */
export function registerChatHandlers(outbox: Outbox, client: QueryClient): void {
  outbox.register('chat.send', {
    async execute({ payload }: OutboxRow) {
      const conversationId = str(payload.conversationId);
      const id = str(payload.id);
      try {
        const message = await sendMessage(conversationId, {
          id,
          content: str(payload.content),
          replyToId: strOrNull(payload.replyToId),
          attachmentIds: Array.isArray(payload.attachmentIds) ? payload.attachmentIds.map(str) : [],
        });
        replaceOptimisticMessage(client, conversationId, id, message);
      } catch (error) {
        // The server already has this message: an earlier attempt got through.
        if (apiErrorStatus(error) !== 409) throw error;
      }
    },
  });
  outbox.register('chat.edit', {
    async execute({ payload }) {
      await editMessage(str(payload.messageId), { content: str(payload.content) });
    },
  });
  outbox.register('chat.delete', {
    async execute({ payload }) {
      await deleteMessage(str(payload.messageId));
    },
  });
  outbox.register('chat.react', {
    async execute({ payload }) {
      const emoji = strOrNull(payload.emoji);
      if (emoji !== null) await setReaction(str(payload.messageId), { emoji });
      else await removeReaction(str(payload.messageId), { expected: strOrNull(payload.expected) });
    },
  });
  outbox.register('chat.pin', {
    async execute({ payload }) {
      await pinMessage(str(payload.conversationId), str(payload.messageId), payload.pinned === true);
    },
  });
  outbox.register('chat.read', {
    async execute({ payload }) {
      await updateMembershipState(str(payload.conversationId), { lastReadMessageId: str(payload.messageId) });
    },
  });
}

/** What the chat screens show when a queued write lands or fails for good. */
export function chatOutcomeListener(client: QueryClient, toasts: Toasts): (event: OutboxEvent) => void {
  return (event) => {
    const { row } = event;
    const conversationId = row.scope;
    if (event.type === 'op-synced') {
      if (row.type === 'chat.send' || row.type === 'chat.edit') setMessageStatus(client, conversationId, row.entityId, undefined);
      if (row.type === 'chat.pin') toasts.success(row.payload.pinned === true ? CHAT_TEXTS.pinned : CHAT_TEXTS.unpinned);
      return;
    }
    if (row.type === 'chat.send' || row.type === 'chat.edit') setMessageStatus(client, conversationId, row.entityId, 'failed');
    const refresh = (key: readonly unknown[]) => void client.invalidateQueries({ queryKey: key });
    if (row.type === 'chat.delete') {
      refresh(chatKeys.messages(conversationId));
      refresh(chatKeys.conversations());
    }
    if (row.type === 'chat.react') refresh(chatKeys.messages(conversationId));
    if (row.type === 'chat.pin') {
      refresh(chatKeys.messages(conversationId));
      refresh(chatKeys.pins(conversationId));
    }
    // The server decides who may write where (a channel's members may not): its refusal is said as such.
    const refused = apiErrorStatus(event.error) === 403;
    toasts.error(refused && row.type === 'chat.pin' ? CHAT_TEXTS.pinRefused : refused && row.type === 'chat.send' ? CHAT_TEXTS.sendRefused : CHAT_TEXTS.failed);
  };
}
