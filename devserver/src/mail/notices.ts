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
  const alertId = randomUUID();
  const event: NotificationEvent = {
    eventId: randomUUID(),
    alertId,
    occurredAt: mail.createdAt,
    kind,
    target,
    preview: { level: "sender-and-preview", organizationName: sender.organization.title, senderName, excerpt, senderId: sender.user.id },
    actions: [
      { type: "open-target", target },
      { type: "mark-read", target, alertId },
    ],
  };
  return { event, alert: { id: alertId, kind, target, title: subject, senderName, excerpt } };
}
