import { z } from 'zod';
import { callEndpoint } from '../core/api/endpoint';

const ticketSchema = z.object({ ticket: z.string().min(1) }).loose();

/** A ticket that hands a mail attachment over to the person's drive. */
export const attachmentTicket = (attachmentId: string) =>
  callEndpoint(
    'main',
    { method: 'POST', url: `/v1/mail/attachments/${encodeURIComponent(attachmentId)}/transfer-tickets`, data: { destination: 'drive' } },
    ticketSchema,
  );
