import { z } from 'zod';
import { callEndpoint } from '../core/api/endpoint';

/** The five mailboxes, in the order the navigation lists them. */
export const MAILBOXES = ['inbox', 'draft', 'sent', 'archived', 'deleted'] as const;
export type Mailbox = (typeof MAILBOXES)[number];

const text = z.string().nullable().optional().transform((value) => value ?? null);
const flag = z.boolean().optional().default(false);

export const remindRepeatSchema = z.enum(['half-day', 'daily', 'weekend']);
export type RemindRepeat = z.infer<typeof remindRepeatSchema>;

const personSchema = z.object({ id: z.string(), fullName: text, avatarUrl: text }).loose();

export const tagSchema = z.object({ id: z.string(), name: z.string() }).loose();
export type MailTag = z.infer<typeof tagSchema>;

export const recipientSchema = z
  .object({
    userId: z.string(),
    user: z.object({ fullName: text }).loose().nullable().optional(),
    recipientType: z.enum(['to', 'cc', 'bcc']),
    read: flag,
  })
  .loose();
export type MailRecipient = z.infer<typeof recipientSchema>;

export const mailAttachmentSchema = z
  .object({ id: z.string(), fileName: text, fileSize: z.number().nonnegative().nullable().optional().transform((v) => v ?? null), mimeType: text })
  .loose();
export type MailAttachment = z.infer<typeof mailAttachmentSchema>;

/** What a list gives of a message (and the fields a full record has beside). */
export const messageSummarySchema = z
  .object({
    id: z.string(),
    subject: text,
    snippet: z.string().nullable().optional().transform((value) => value ?? ''),
    createdAt: z.string(),
    updatedAt: text,
    status: text,
    version: z.number().int().optional(),
    read: flag,
    bookmarked: flag,
    archived: flag,
    deleted: flag,
    silent: flag,
    isEncrypted: flag,
    sender: personSchema.nullable().optional().transform((value) => value ?? null),
    recipientCount: z.number().int().nonnegative().optional(),
    tags: z.array(tagSchema).nullable().optional().transform((value) => value ?? []),
    remindAt: text,
    remindRepeat: remindRepeatSchema.nullable().optional().catch(null).transform((value) => value ?? null),
    notifyBeforeMinutes: z.number().int().min(0).max(4320).optional().catch(0).default(0),
    reminderTimezone: z.string().optional().catch('UTC').default('UTC'),
  })
  .loose();
export type MessageSummary = z.infer<typeof messageSummarySchema>;

/** The single-message answer: a summary with recipients, body, attachments, replies and parent. */
export const fullMessageSchema = messageSummarySchema.extend({
  body: z.string().nullable().optional().transform((value) => value ?? ''),
  recipients: z.array(recipientSchema),
  attachments: z.array(mailAttachmentSchema).nullable().optional().transform((value) => value ?? []),
  replies: z
    .array(messageSummarySchema.nullable())
    .nullable()
    .optional()
    .transform((value) => (value ?? []).filter((reply): reply is MessageSummary => reply !== null)),
  parent: z.object({ id: z.string() }).loose().nullable().optional().transform((value) => value ?? null),
});
export type FullMessage = z.infer<typeof fullMessageSchema>;

/** A cached message: a summary until the full record has arrived. */
export type CachedMessage = MessageSummary & Partial<Pick<FullMessage, 'body' | 'recipients' | 'attachments' | 'replies' | 'parent'>>;
export const isFullMessage = (message: CachedMessage): message is FullMessage => Array.isArray(message.recipients);

const pageInfoSchema = z.object({ nextCursor: z.string().nullable().optional().transform((v) => v ?? null), hasMore: z.boolean() });

export const messagePageSchema = z.object({ items: z.array(messageSummarySchema), pageInfo: pageInfoSchema });
export type MessagePage = z.infer<typeof messagePageSchema>;

export const countsSchema = z.object({ unread: z.number().int().nonnegative(), drafts: z.number().int().nonnegative() }).loose();
export type MailCounts = z.infer<typeof countsSchema>;

export const messageStateSchema = z.object({ read: z.boolean(), bookmarked: z.boolean(), archived: z.boolean(), deleted: z.boolean(), silent: z.boolean() }).loose();
export type MessageState = z.infer<typeof messageStateSchema>;

export const messageViewSchema = z
  .object({ id: z.string(), user: personSchema.nullable().optional().transform((v) => v ?? null), firstViewedAt: z.string(), lastViewedAt: z.string() })
  .loose();
export type MessageView = z.infer<typeof messageViewSchema>;
export const viewPageSchema = z.object({ items: z.array(messageViewSchema), pageInfo: pageInfoSchema });

export const reminderSchema = z
  .object({ remindAt: z.string(), remindRepeat: remindRepeatSchema.nullable(), notifyBeforeMinutes: z.number().int(), timezone: z.string() })
  .loose();
export type Reminder = z.infer<typeof reminderSchema>;

export const attachmentUrlSchema = z.object({ url: z.string().min(1) }).loose();
const ticketSchema = z.object({ ticket: z.string().min(1) }).loose();

/** The list's query parameters besides the mailbox and the page. */
export interface MessageListParams {
  mailbox: Mailbox;
  cursor?: string | null;
  dateFrom?: string;
  dateTo?: string;
  senderIds?: string;
  recipientIds?: string;
  tagIds?: string;
  read?: 'true' | 'false';
  bookmarked?: 'true' | 'false';
  hasReminder?: 'true' | 'false';
  search?: string;
}

export const LIST_PAGE_SIZE = 20;
export const VIEWS_PAGE_SIZE = 100;

const messagePath = (id: string) => `/v1/mail/messages/${encodeURIComponent(id)}`;

export const listMessages = ({ cursor, ...query }: MessageListParams, signal?: AbortSignal) =>
  callEndpoint(
    'main',
    { url: '/v1/mail/messages', params: { ...query, limit: LIST_PAGE_SIZE, ...(cursor ? { cursor } : {}) } },
    messagePageSchema,
    {},
    signal,
  );

export const getCounts = (signal?: AbortSignal) => callEndpoint('main', { url: '/v1/mail/messages/counts' }, countsSchema, {}, signal);

export const getMessage = (id: string, signal?: AbortSignal) => callEndpoint('main', { url: messagePath(id) }, fullMessageSchema, {}, signal);

export const trashMessage = (id: string) => callEndpoint('main', { method: 'DELETE', url: messagePath(id) });

export type StateChange = { read: boolean } | { bookmarked: boolean } | { archived: boolean };
export const changeState = (id: string, change: StateChange) =>
  callEndpoint('main', { method: 'PATCH', url: `${messagePath(id)}/state`, data: change }, messageStateSchema);

export const listViews = (id: string, cursor: string | null, signal?: AbortSignal) =>
  callEndpoint(
    'main',
    { url: `${messagePath(id)}/views`, params: { limit: VIEWS_PAGE_SIZE, ...(cursor ? { cursor } : {}) } },
    viewPageSchema,
    {},
    signal,
  );

export interface ReminderRequest {
  remindAt: string;
  remindRepeat: RemindRepeat | null;
  notifyBeforeMinutes: number;
  timezone: string;
}
export const putReminder = (id: string, reminder: ReminderRequest) =>
  callEndpoint('main', { method: 'PUT', url: `${messagePath(id)}/reminder`, data: reminder }, reminderSchema);

export const deleteReminder = (id: string) => callEndpoint('main', { method: 'DELETE', url: `${messagePath(id)}/reminder` });

const attachmentPath = (id: string) => `/v1/mail/attachments/${encodeURIComponent(id)}`;

/** A short-lived address of one attachment. */
export const attachmentUrl = (id: string) => callEndpoint('main', { url: `${attachmentPath(id)}/url` }, attachmentUrlSchema);

/** A ticket that hands an attachment over to the person's drive. */
export const attachmentTicket = (id: string) =>
  callEndpoint('main', { method: 'POST', url: `${attachmentPath(id)}/transfer-tickets`, data: { destination: 'drive' } }, ticketSchema);
