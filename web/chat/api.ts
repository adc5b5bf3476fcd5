import { z } from 'zod';
import { callEndpoint, type RequestOptions } from '../core/api/endpoint';
import {
  chatSettingsSchema,
  conversationSchema,
  conversationPageSchema,
  memberSchema,
  messagePageSchema,
  messageSchema,
  membershipSchema,
} from './model';

const conversationPath = (id: string) => `/v1/chat/conversations/${encodeURIComponent(id)}`;
const messagePath = (id: string) => `/v1/chat/messages/${encodeURIComponent(id)}`;

export type MessagesQuery =
  | { limit: number }
  | { around: string; limit: number }
  | { cursor: string; direction: 'before' | 'after'; limit: number };

export const listConversations = (query: { cursor?: string; limit: number }, options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint('chat', { url: '/v1/chat/conversations', params: query }, conversationPageSchema, options, signal);

export const listMessages = (conversationId: string, query: MessagesQuery, options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint('chat', { url: `${conversationPath(conversationId)}/messages`, params: query }, messagePageSchema, options, signal);

export const listMembers = (conversationId: string, options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint(
    'chat',
    { url: `${conversationPath(conversationId)}/members`, params: { limit: 100 } },
    z.object({ items: z.array(memberSchema) }),
    options,
    signal,
  );

export const sendMessage = (
  conversationId: string,
  body: { id: string; content: string; replyToId: string | null; attachmentIds: string[] },
  options?: RequestOptions,
) => callEndpoint('chat', { method: 'POST', url: `${conversationPath(conversationId)}/messages`, data: body }, messageSchema, options);

export const editMessage = (messageId: string, body: { content: string }, options?: RequestOptions) =>
  callEndpoint('chat', { method: 'PATCH', url: messagePath(messageId), data: body }, messageSchema, options);

export const deleteMessage = (messageId: string, options?: RequestOptions) =>
  callEndpoint<unknown>('chat', { method: 'DELETE', url: messagePath(messageId) }, undefined, options);

export const setReaction = (messageId: string, body: { emoji: string }, options?: RequestOptions) =>
  callEndpoint<unknown>('chat', { method: 'PUT', url: `${messagePath(messageId)}/reaction`, data: body }, undefined, options);

export const removeReaction = (messageId: string, query: { expected: string | null }, options?: RequestOptions) =>
  callEndpoint<unknown>('chat', { method: 'DELETE', url: `${messagePath(messageId)}/reaction`, params: query }, undefined, options);

export const pinMessage = (conversationId: string, messageId: string, pinned: boolean, options?: RequestOptions) =>
  callEndpoint<unknown>(
    'chat',
    { method: pinned ? 'PUT' : 'DELETE', url: `${conversationPath(conversationId)}/pins/${encodeURIComponent(messageId)}` },
    undefined,
    options,
  );

export const listPins = (conversationId: string, options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint(
    'chat',
    { url: `${conversationPath(conversationId)}/pins`, params: { limit: 100 } },
    z.object({ items: z.array(messageSchema.nullable()) }).transform((page) => page.items.filter((item) => item !== null)),
    options,
    signal,
  );

export const updateMembershipState = (conversationId: string, body: { lastReadMessageId: string }, options?: RequestOptions) =>
  callEndpoint('chat', { method: 'PATCH', url: `${conversationPath(conversationId)}/state`, data: body }, membershipSchema, options);

export const getChatSettings = (options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint('chat', { url: '/v1/chat/me/settings' }, chatSettingsSchema, options, signal);

export type CreateConversationBody =
  | { type: 'direct'; userId: string }
  | { type: 'group' | 'channel'; name: string; description?: string; memberIds: string[]; isOfficial?: boolean };

export const createConversation = (body: CreateConversationBody, options?: RequestOptions) =>
  callEndpoint('chat', { method: 'POST', url: '/v1/chat/conversations', data: body }, conversationSchema, options);

export const updateConversation = (
  conversationId: string,
  body: { name?: string; description?: string | null; isOfficial?: boolean },
  options?: RequestOptions,
) => callEndpoint('chat', { method: 'PATCH', url: conversationPath(conversationId), data: body }, conversationSchema, options);

export const deleteConversation = (conversationId: string, options?: RequestOptions) =>
  callEndpoint<unknown>('chat', { method: 'DELETE', url: conversationPath(conversationId) }, undefined, options);

export const uploadConversationAvatar = (conversationId: string, file: Blob, options?: RequestOptions) => {
  const form = new FormData();
  form.append('file', file);
  return callEndpoint(
    'chat',
    { method: 'PUT', url: `${conversationPath(conversationId)}/avatar`, data: form },
    z.object({ avatarUrl: z.string().nullable() }),
    options,
  );
};

export const removeConversationAvatar = (conversationId: string, options?: RequestOptions) =>
  callEndpoint<unknown>('chat', { method: 'DELETE', url: `${conversationPath(conversationId)}/avatar` }, undefined, options);

export const addMember = (conversationId: string, body: { userId: string; role?: 'admin' | 'member' }, options?: RequestOptions) =>
  callEndpoint<unknown>('chat', { method: 'POST', url: `${conversationPath(conversationId)}/members`, data: body }, undefined, options);

export const removeMember = (conversationId: string, userId: string, options?: RequestOptions) =>
  callEndpoint<unknown>(
    'chat',
    { method: 'DELETE', url: `${conversationPath(conversationId)}/members/${encodeURIComponent(userId)}` },
    undefined,
    options,
  );

export const leaveConversation = (conversationId: string, options?: RequestOptions) =>
  callEndpoint<unknown>('chat', { method: 'DELETE', url: `${conversationPath(conversationId)}/membership` }, undefined, options);

export type MembershipChange =
  | { isArchived: boolean }
  | { mutedUntil: string | null; notificationLevel?: 'all' | 'mentions' | 'none' };

export const changeMembershipState = (conversationId: string, body: MembershipChange, options?: RequestOptions) =>
  callEndpoint('chat', { method: 'PATCH', url: `${conversationPath(conversationId)}/state`, data: body }, membershipSchema, options);

export const forwardMessages = (targetId: string, sourceIds: readonly string[], options?: RequestOptions) =>
  callEndpoint(
    'chat',
    { method: 'POST', url: `${conversationPath(targetId)}/forwarded-messages`, data: { sourceIds } },
    z.object({ items: z.array(messageSchema) }),
    options,
  );

export const openSavedConversation = (options?: RequestOptions) =>
  callEndpoint('chat', { method: 'POST', url: '/v1/chat/me/saved-conversation' }, conversationSchema, options);

export const searchMessages = (
  query: { q: string; conversationId: string; cursor?: string; limit: number },
  options?: RequestOptions,
  signal?: AbortSignal,
) => callEndpoint('chat', { url: '/v1/chat/search', params: query }, messagePageSchema, options, signal);
