import type { QueryClient } from '@tanstack/react-query';
import { newClientId, toTimestamp } from '../core/api/value-formats';
import type { Outbox } from '../core/offline';
import {
  bumpConversation,
  findConversation,
  patchConversation,
  patchConversationLastMessageOnDelete,
  summaryOf,
} from './conversation-cache';
import {
  flattenMessages,
  insertOptimisticMessage,
  removeOptimisticMessage,
  setMessageStatus,
  updateMessages,
  withMessagePatched,
  withoutMessage,
} from './message-cache';
import type { Message } from './model';
import { reactionOf, withReaction } from './presentation';
import { chatKeys, type MessagesData } from './queries';

export interface ChatDeps {
  client: QueryClient;
  outbox: Outbox;
  userId: string;
  sender: { fullName: string | null; avatarUrl: string | null };
  isOnline(): boolean;
  now?: () => Date;
}

const enqueue = (deps: ChatDeps, type: string, entityId: string, scope: string, payload: Record<string, unknown>) =>
  deps.outbox.enqueue({ type, entityId, scope, userId: deps.userId, payload });

/** Files already uploaded that a message carries: their ids for the server, their records for the screen. */
export interface OutgoingAttachments {
  ids: readonly string[];
  records: Message['attachments'];
}

const NO_ATTACHMENTS: OutgoingAttachments = { ids: [], records: [] };

/** The user's new message as shown before the server has it. */
export function outgoingMessage(
  sender: Pick<ChatDeps, 'userId' | 'sender'>,
  fields: { id: string; conversationId: string; content: string; replyTo: Message | null; attachments: Message['attachments']; at: Date; status: NonNullable<Message['_status']> },
): Message {
  const now = toTimestamp(fields.at);
  return {
    id: fields.id,
    conversationId: fields.conversationId,
    parentId: null,
    replyToId: fields.replyTo?.id ?? null,
    replyTo: fields.replyTo ? summaryOf(fields.replyTo) : null,
    forwardedFrom: null,
    senderId: sender.userId,
    sender: sender.sender,
    content: fields.content,
    kind: 'user',
    systemPayload: null,
    attachments: fields.attachments,
    reactions: [],
    replyCount: 0,
    isPinned: false,
    pinnedAt: null,
    pinnedBy: null,
    createdAt: now,
    updatedAt: now,
    _status: fields.status,
  };
}

/** Shows the message at once with its status mark and queues it for the server. */
export async function sendText(
  deps: ChatDeps,
  conversationId: string,
  content: string,
  replyTo: Message | null = null,
  attachments: OutgoingAttachments = NO_ATTACHMENTS,
): Promise<Message> {
  const message = outgoingMessage(deps, {
    id: newClientId(),
    conversationId,
    content,
    replyTo,
    attachments: attachments.records,
    at: (deps.now ?? (() => new Date()))(),
    status: deps.isOnline() ? 'sending' : 'pending',
  });
  insertOptimisticMessage(deps.client, message);
  bumpConversation(deps.client, conversationId, message);
  await enqueue(deps, 'chat.send', message.id, conversationId, {
    id: message.id,
    conversationId,
    content,
    replyToId: message.replyToId,
    attachmentIds: [...attachments.ids],
  });
  return message;
}

export async function editText(deps: ChatDeps, message: Message, content: string): Promise<void> {
  await deps.client.cancelQueries({ queryKey: chatKeys.messages(message.conversationId) });
  updateMessages(deps.client, message.conversationId, (data) =>
    withMessagePatched(data, message.id, (item) => ({ ...item, content, _status: 'pending' })),
  );
  await enqueue(deps, 'chat.edit', message.id, message.conversationId, { messageId: message.id, content });
}

export async function deleteOwn(deps: ChatDeps, message: Message): Promise<void> {
  const { client } = deps;
  await client.cancelQueries({ queryKey: chatKeys.messages(message.conversationId) });
  updateMessages(client, message.conversationId, (data) => withoutMessage(data, message.id));
  const remaining = flattenMessages(client.getQueryData<MessagesData>(chatKeys.messages(message.conversationId)));
  if (patchConversationLastMessageOnDelete(client, message.conversationId, message.id, remaining)) {
    void client.invalidateQueries({ queryKey: chatKeys.conversations() });
  }
  await enqueue(deps, 'chat.delete', message.id, message.conversationId, { messageId: message.id });
}

/** Choosing the emoji one already gave takes it back. */
export async function toggleReaction(deps: ChatDeps, message: Message, emoji: string): Promise<void> {
  const current = reactionOf(message, deps.userId);
  const next = current === emoji ? null : emoji;
  updateMessages(deps.client, message.conversationId, (data) =>
    withMessagePatched(data, message.id, (item) => withReaction(item, deps.userId, next)),
  );
  await enqueue(deps, 'chat.react', message.id, message.conversationId, { messageId: message.id, emoji: next, expected: current });
}

export async function togglePin(deps: ChatDeps, message: Message): Promise<void> {
  const pinned = !message.isPinned;
  updateMessages(deps.client, message.conversationId, (data) =>
    withMessagePatched(data, message.id, (item) => ({ ...item, isPinned: pinned })),
  );
  await enqueue(deps, 'chat.pin', message.id, message.conversationId, { conversationId: message.conversationId, messageId: message.id, pinned });
  if (deps.isOnline()) void deps.client.invalidateQueries({ queryKey: chatKeys.pins(message.conversationId) });
}

export async function markRead(deps: ChatDeps, conversationId: string, messageId: string): Promise<void> {
  if (findConversation(deps.client, conversationId)?.unreadCount !== 0) {
    patchConversation(deps.client, conversationId, (item) => ({ ...item, unreadCount: 0 }));
  }
  await enqueue(deps, 'chat.read', conversationId, conversationId, { conversationId, messageId });
}

async function failedRowOf(deps: ChatDeps, message: Message) {
  const rows = await deps.outbox.rowsOf(deps.userId);
  return rows.find((row) => row.entityId === message.id && row.status === 'failed');
}

export async function retryFailed(deps: ChatDeps, message: Message): Promise<void> {
  const row = await failedRowOf(deps, message);
  setMessageStatus(deps.client, message.conversationId, message.id, 'sending');
  if (row) await deps.outbox.retry(row.opId);
}

export async function discardFailed(deps: ChatDeps, message: Message): Promise<void> {
  const row = await failedRowOf(deps, message);
  if (row) await deps.outbox.discard(row.opId);
  if (row?.type === 'chat.send') removeOptimisticMessage(deps.client, message.conversationId, message.id);
  else void deps.client.invalidateQueries({ queryKey: chatKeys.messages(message.conversationId) });
}
