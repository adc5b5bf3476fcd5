import { randomUUID } from "node:crypto";
import type { AuthContext } from "../auth/authenticate.js";
import { plainTextOf } from "../util/html.js";
import type { NewAlert } from "./repository.js";
import type { NotificationAction, NotificationEvent, NotificationTarget } from "./model.js";

/** The parts of a posted chat message a notice is made from. */
export interface PostedMessage {
  id: string;
  conversationId: string;
  content: string;
  createdAt: string;
}

export interface ChatNotice {
  event: NotificationEvent;
  alert: NewAlert | null;
}

const EXCERPT_LIMIT = 500;
const MENTION = /<span\b[^>]*\bdata-type="mention"[^>]*>/g;
const DATA_ID = /\bdata-id="([^"]+)"/;

/** The people a message mentions, from the composer's mention spans. */
export function mentionedIds(content: string): Set<string> {
  const ids = new Set<string>();
  for (const span of content.match(MENTION) ?? []) {
    const id = DATA_ID.exec(span)?.[1];
    if (id) ids.add(id);
  }
  return ids;
}

/** Plain text of a message body for a preview: no tags, no control characters, one line. */
export function excerptOf(content: string): string {
  const excerpt = Array.from(plainTextOf(content)).slice(0, EXCERPT_LIMIT).join("");
  return excerpt === "" ? "پیام جدید" : excerpt;
}

/** The notice one recipient gets for a chat message: an event, and an alert for a mention. */
export function chatNotice(sender: AuthContext, message: PostedMessage, mentioned: boolean): ChatNotice {
  const senderName = sender.user.fullName?.trim() || sender.user.email;
  const target: NotificationTarget = mentioned
    ? { type: "chat-message", conversationId: message.conversationId, messageId: message.id }
    : { type: "chat-conversation", conversationId: message.conversationId };
  const excerpt = excerptOf(message.content);
  const alertId = mentioned ? randomUUID() : undefined;
  const eventId = randomUUID();
  const actions: NotificationAction[] = [
    { type: "open-target", target },
    { type: "reply", target },
    { type: "mark-read", target, ...(alertId ? { alertId } : { eventId }) },
  ];
  const event: NotificationEvent = {
    eventId,
    ...(alertId ? { alertId } : {}),
    occurredAt: message.createdAt,
    kind: mentioned ? "chat.message.mentioned" : "chat.message.received",
    target,
    preview: {
      level: "sender-and-preview",
      organizationName: sender.organization.title,
      senderName,
      excerpt,
      senderId: sender.user.id,
    },
    actions,
  };
  const alert: NewAlert | null = alertId
    ? { id: alertId, kind: "chat.message.mentioned", target, title: "Chat mention", senderName, excerpt }
    : null;
  return { event, alert };
}
