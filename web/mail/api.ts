import { z } from 'zod';
import { callEndpoint, type RequestOptions } from '../core/api/endpoint';
import { timestampSchema } from '../core/api/value-formats';

/** The mail calls of the main API and the records they answer, parsed once on arrival. */

export const MAILBOXES = ['inbox', 'draft', 'sent', 'archived', 'deleted'] as const;
export type Mailbox = (typeof MAILBOXES)[number];
export const mailboxSchema = z.enum(MAILBOXES);

export const REMIND_REPEATS = ['half-day', 'daily', 'weekend'] as const;
export type RemindRepeat = (typeof REMIND_REPEATS)[number];
export const remindRepeatSchema = z.enum(REMIND_REPEATS).nullable();

/** The longest advance notice of a reminder: three days. */
export const NOTIFY_BEFORE_MAX_MINUTES = 4320;

const idSchema = z.string().min(1);

export const mailPersonSchema = z.object({
  id: idSchema,
  fullName: z.string().nullable(),
  avatarUrl: z.string().nullable(),
});
export type MailPerson = z.infer<typeof mailPersonSchema>;

export const mailTagSchema = z.object({ id: idSchema, name: z.string() });
export type MailTag = z.infer<typeof mailTagSchema>;

export const recipientTypeSchema = z.enum(['to', 'cc', 'bcc']);
export type RecipientType = z.infer<typeof recipientTypeSchema>;

export const mailRecipientSchema = z.object({
  userId: idSchema,
  user: z.object({ fullName: z.string().nullable() }),
  recipientType: recipientTypeSchema,
  read: z.boolean(),
});
export type MailRecipient = z.infer<typeof mailRecipientSchema>;

export const mailAttachmentSchema = z.object({
  id: idSchema,
  fileName: z.string().nullable(),
  fileSize: z.number().int().nonnegative().nullable(),
  mimeType: z.string().nullable(),
});
export type MailAttachment = z.infer<typeof mailAttachmentSchema>;

export const messageStateSchema = z.object({
  read: z.boolean(),
  bookmarked: z.boolean(),
  archived: z.boolean(),
  deleted: z.boolean(),
  silent: z.boolean(),
});
export type MessageState = z.infer<typeof messageStateSchema>;

const summaryShape = {
  id: idSchema,
  subject: z.string().nullable(),
  snippet: z.string(),
  createdAt: timestampSchema,
  updatedAt: timestampSchema,
  status: z.string(),
  version: z.number().int(),
  ...messageStateSchema.shape,
  isEncrypted: z.boolean(),
  sender: mailPersonSchema,
  recipientCount: z.number().int().nonnegative(),
  tags: z.array(mailTagSchema),
  remindAt: timestampSchema.nullable(),
  remindRepeat: remindRepeatSchema,
  notifyBeforeMinutes: z.number().int().min(0).max(NOTIFY_BEFORE_MAX_MINUTES),
  reminderTimezone: z.string(),
};

/** A message as lists carry it. */
export const messageSummarySchema = z.object(summaryShape);
export type MessageSummary = z.infer<typeof messageSummarySchema>;

/** A message as its own GET answers it: the summary plus body, recipients, attachments, replies and parent. */
export const fullMessageSchema = z.object({
  ...summaryShape,
  body: z.string(),
  recipients: z.array(mailRecipientSchema),
  attachments: z.array(mailAttachmentSchema),
  replies: z.array(messageSummarySchema.nullable()).transform((replies) => replies.filter((reply) => reply !== null)),
  parent: z.object({ id: idSchema }).nullable(),
});
export type FullMessage = z.infer<typeof fullMessageSchema>;

/** What the detail cache holds: a summary seeded from a list until the full record arrives. */
export type MailMessage = MessageSummary | FullMessage;
export const isFullMessage = (message: MailMessage): message is FullMessage => 'recipients' in message;

export const mailPageSchema = z.object({
  items: z.array(messageSummarySchema),
  pageInfo: z.object({ nextCursor: z.string().nullable().optional(), hasMore: z.boolean() }),
});
export type MailPage = z.infer<typeof mailPageSchema>;

export const mailCountsSchema = z.object({ unread: z.number().int().nonnegative(), drafts: z.number().int().nonnegative() });
export type MailCounts = z.infer<typeof mailCountsSchema>;

export const messageViewSchema = z.object({
  id: idSchema,
  user: mailPersonSchema,
  firstViewedAt: timestampSchema,
  lastViewedAt: timestampSchema,
});
export type MessageView = z.infer<typeof messageViewSchema>;

export const messageViewPageSchema = z.object({
  items: z.array(messageViewSchema),
  pageInfo: z.object({ nextCursor: z.string().nullable().optional(), hasMore: z.boolean() }),
});

export const reminderSchema = z.object({
  remindAt: timestampSchema,
  remindRepeat: remindRepeatSchema,
  notifyBeforeMinutes: z.number().int().min(0).max(NOTIFY_BEFORE_MAX_MINUTES),
  timezone: z.string().min(1),
});
export type Reminder = z.infer<typeof reminderSchema>;

export const attachmentUrlSchema = z.object({ url: z.string().url() });

/** The list filters shared by the mail page; null means "any". */
export interface MailFilters {
  dateFrom: string | null;
  dateTo: string | null;
  senderIds: string[];
  recipientIds: string[];
  tagIds: string[];
  isRead: boolean | null;
  isBookmarked: boolean | null;
  hasReminder: boolean | null;
  searchQuery: string;
}

export const emptyMailFilters = (): MailFilters => ({
  dateFrom: null,
  dateTo: null,
  senderIds: [],
  recipientIds: [],
  tagIds: [],
  isRead: null,
  isBookmarked: null,
  hasReminder: null,
  searchQuery: '',
});

export const MAIL_PAGE_SIZE = 20;

/** The query of one list page: the mailbox, the page, and only the filters that are set. */
export function mailListParams(mailbox: Mailbox, filters: MailFilters | null, cursor?: string | null): Record<string, string | number> {
  const params: Record<string, string | number> = { mailbox, limit: MAIL_PAGE_SIZE };
  if (cursor) params.cursor = cursor;
  if (!filters) return params;
  if (filters.dateFrom) params.dateFrom = filters.dateFrom;
  if (filters.dateTo) params.dateTo = filters.dateTo;
  // The days are the person's own; the server reads them in this time zone.
  if (filters.dateFrom || filters.dateTo) params.timezone = Intl.DateTimeFormat().resolvedOptions().timeZone;
  if (filters.senderIds.length > 0) params.senderIds = filters.senderIds.join(',');
  if (filters.recipientIds.length > 0) params.recipientIds = filters.recipientIds.join(',');
  if (filters.tagIds.length > 0) params.tagIds = filters.tagIds.join(',');
  if (filters.isRead !== null) params.read = String(filters.isRead);
  if (filters.isBookmarked !== null) params.bookmarked = String(filters.isBookmarked);
  if (filters.hasReminder !== null) params.hasReminder = String(filters.hasReminder);
  const search = filters.searchQuery.trim();
  if (search) params.search = search;
  return params;
}

/** The message sent by POST /v1/mail/messages. */
export interface OutgoingMessage {
  draftId?: string;
  /** With `draftId`: the draft's version this send was made from; an older one is refused like a save. */
  version?: number;
  subject: string;
  body: string;
  to: string[];
  cc: string[];
  bcc: string[];
  tags: string[];
  attachmentIds: string[];
  parentId?: string;
  isEncrypted: boolean;
}

const messagePath = (id: string) => `/v1/mail/messages/${encodeURIComponent(id)}`;

export const listMessages = (
  mailbox: Mailbox,
  filters: MailFilters | null,
  cursor: string | null | undefined,
  options?: RequestOptions,
  signal?: AbortSignal,
) => callEndpoint('main', { url: '/v1/mail/messages', params: mailListParams(mailbox, filters, cursor) }, mailPageSchema, options, signal);

export const getMailCounts = (options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint('main', { url: '/v1/mail/messages/counts' }, mailCountsSchema, options, signal);

export const getMessage = (id: string, options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint('main', { url: messagePath(id) }, fullMessageSchema, options, signal);

/** Moves the message to the trash. */
export const trashMessage = (id: string, options?: RequestOptions) =>
  callEndpoint<unknown>('main', { method: 'DELETE', url: messagePath(id) }, undefined, options);

export type MessageStateChange = { read: boolean } | { bookmarked: boolean } | { archived: boolean };

export const updateMessageState = (id: string, change: MessageStateChange, options?: RequestOptions) =>
  callEndpoint('main', { method: 'PATCH', url: `${messagePath(id)}/state`, data: change }, messageStateSchema, options);

export const listMessageViews = (id: string, cursor: string | null | undefined, options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint(
    'main',
    { url: `${messagePath(id)}/views`, params: cursor ? { cursor, limit: 100 } : { limit: 100 } },
    messageViewPageSchema,
    options,
    signal,
  );

export const setReminder = (id: string, reminder: Reminder, options?: RequestOptions) =>
  callEndpoint('main', { method: 'PUT', url: `${messagePath(id)}/reminder`, data: reminder }, reminderSchema, options);

export const deleteReminder = (id: string, options?: RequestOptions) =>
  callEndpoint<unknown>('main', { method: 'DELETE', url: `${messagePath(id)}/reminder` }, undefined, options);

export const getAttachmentUrl = (attachmentId: string, options?: RequestOptions, signal?: AbortSignal) =>
  callEndpoint('main', { url: `/v1/mail/attachments/${encodeURIComponent(attachmentId)}/url` }, attachmentUrlSchema, options, signal);

export const sendMailMessage = (message: OutgoingMessage, options?: RequestOptions) =>
  callEndpoint('main', { method: 'POST', url: '/v1/mail/messages', data: message }, fullMessageSchema, options);
