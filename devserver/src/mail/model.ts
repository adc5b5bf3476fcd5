/** The mail records as the API sends them. */

export const MAILBOXES = ["inbox", "draft", "sent", "archived", "deleted"] as const;
export type Mailbox = (typeof MAILBOXES)[number];

export const REMIND_REPEATS = ["half-day", "daily", "weekend"] as const;
export type RemindRepeat = (typeof REMIND_REPEATS)[number];

export type RecipientType = "to" | "cc" | "bcc";

export interface MessageState {
  read: boolean;
  bookmarked: boolean;
  archived: boolean;
  deleted: boolean;
  silent: boolean;
}

export interface MailPerson {
  id: string;
  fullName: string | null;
  avatarUrl: string | null;
}

export interface MessageSummary extends MessageState {
  id: string;
  subject: string | null;
  snippet: string;
  createdAt: string;
  updatedAt: string;
  status: "draft" | "sent";
  version: number;
  isEncrypted: boolean;
  sender: MailPerson;
  recipientCount: number;
  tags: { id: string; name: string }[];
  remindAt: string | null;
  remindRepeat: RemindRepeat | null;
  notifyBeforeMinutes: number;
  reminderTimezone: string;
}

export interface FullMessage extends MessageSummary {
  body: string;
  recipients: { userId: string; user: { fullName: string | null }; recipientType: RecipientType; read: boolean }[];
  attachments: { id: string; fileName: string | null; fileSize: number | null; mimeType: string | null }[];
  replies: MessageSummary[];
  parent: { id: string } | null;
}

export interface MailFilters {
  dateFrom?: string;
  dateTo?: string;
  senderIds?: string[];
  recipientIds?: string[];
  tagIds?: string[];
  read?: boolean;
  bookmarked?: boolean;
  hasReminder?: boolean;
  /** The IANA time zone whose days the date bounds name; UTC when absent. */
  timezone?: string;
  search?: string;
}

/** The longest a snippet of a message body is kept. */
export const SNIPPET_LIMIT = 300;
