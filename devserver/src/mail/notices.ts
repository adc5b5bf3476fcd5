import { randomUUID } from "node:crypto";
import type { AuthContext } from "../auth/authenticate.js";
import type { NewAlert } from "../notifications/repository.js";
import type { NotificationEvent, NotificationTarget } from "../notifications/model.js";

const EXCERPT_LIMIT = 200;
export const ENCRYPTED_EXCERPT = "پیام رمزنگاری شده";
export const NO_SUBJECT = "بدون موضوع";

export interface SentMail {
  id: string;
  subject: string | null;
  snippet: string;
  isEncrypted: boolean;
  isReply: boolean;
  createdAt: string;
}

function noticeOf(kind: string, target: NotificationTarget, preview: NotificationEvent["preview"], occurredAt: string, alert: Omit<NewAlert, "id" | "kind" | "target">) {
  const alertId = randomUUID();
  const event: NotificationEvent = {
    eventId: randomUUID(),
    alertId,
    occurredAt,
    kind,
    target,
    preview,
    actions: [
      { type: "open-target", target },
      { type: "mark-read", target, alertId },
    ],
  };
  return { event, alert: { id: alertId, kind, target, ...alert } };
}

/**
 * What one recipient is told about a new mail: an event for the desktop's toast and an alert
 * for the bell, both opening the message. An encrypted body is never excerpted.
 */
export function mailNotice(sender: AuthContext, mail: SentMail): { event: NotificationEvent; alert: NewAlert } {
  const target: NotificationTarget = { type: "mail-message", messageId: mail.id };
  const senderName = sender.user.fullName?.trim() || sender.user.email;
  const subject = mail.subject?.trim() || NO_SUBJECT;
  const text = mail.isEncrypted ? ENCRYPTED_EXCERPT : mail.snippet;
  const excerpt = Array.from(text ? `${subject}: ${text}` : subject).slice(0, EXCERPT_LIMIT).join("");
  const kind = mail.isReply ? "mail.reply.received" : "mail.message.received";
  const preview = { level: "sender-and-preview" as const, organizationName: sender.organization.title, senderName, excerpt, senderId: sender.user.id };
  return noticeOf(kind, target, preview, mail.createdAt, { title: subject, senderName, excerpt });
}

export interface DueReminder {
  messageId: string;
  subject: string | null;
  organizationName: string;
  senderName: string;
}

/** What a person is told when a reminder they set on a mail comes due; the bell shows the title as "یادآور". */
export function reminderNotice(due: DueReminder, occurredAt: string): { event: NotificationEvent; alert: NewAlert } {
  const target: NotificationTarget = { type: "mail-message", messageId: due.messageId };
  const excerpt = Array.from(due.subject?.trim() || NO_SUBJECT).slice(0, EXCERPT_LIMIT).join("");
  const preview = { level: "sender-and-preview" as const, organizationName: due.organizationName, senderName: due.senderName, excerpt };
  return noticeOf("mail.reminder.due", target, preview, occurredAt, { title: "Reminder", senderName: due.senderName, excerpt });
}
