import { z } from 'zod';
import { callEndpoint } from '../../core/api/endpoint';
import { messageSchema } from '../model';
import { attachmentSchema } from './model';

const attachmentPath = (id: string) => `/v1/chat/attachments/${encodeURIComponent(id)}`;

export const deleteAttachment = (id: string) => callEndpoint<unknown>('chat', { method: 'DELETE', url: attachmentPath(id) });

/** A message with files, sent at once (not through the outbox): the server makes its id. */
export const postMessageWithAttachments = (
  conversationId: string,
  body: { content: string; replyToId: string | null; attachmentIds: string[] },
  signal?: AbortSignal,
) =>
  callEndpoint(
    'chat',
    { method: 'POST', url: `/v1/chat/conversations/${encodeURIComponent(conversationId)}/messages`, data: body },
    messageSchema,
    {},
    signal,
  );

/** Takes a file over from the drive with the ticket the drive gave for it. */
export const takeTransferredAttachment = (ticket: string) =>
  callEndpoint('chat', { method: 'POST', url: '/v1/chat/transferred-attachments', data: { ticket } }, attachmentSchema);

export const attachmentTicket = (id: string, destination: 'drive' | 'chat') =>
  callEndpoint('chat', { method: 'POST', url: `${attachmentPath(id)}/transfer-tickets`, data: { destination } }, z.object({ ticket: z.string() }).loose());
