/** The notification records as the stream and the alert API send them. */

export type NotificationTarget =
  | { type: "chat-conversation"; conversationId: string }
  | { type: "chat-message"; conversationId: string; messageId: string }
  | { type: "chat-thread"; conversationId: string; messageId: string; threadRootId: string }
  | { type: "call-room"; roomId: string; conversationId?: string }
  | { type: "mail-message"; messageId: string }
  | { type: "calendar-date"; date: string }
  | { type: "alert-list" };

export type Preview =
  | { level: "sender-and-preview"; organizationName: string; senderName: string; excerpt: string; senderId?: string }
  | { level: "sender-only"; organizationName: string; senderName: string; senderId?: string }
  | { level: "organization-only"; organizationName: string };

export type NotificationAction =
  | { type: "open-target"; target: NotificationTarget }
  | { type: "mark-read"; target: NotificationTarget; alertId?: string; eventId?: string }
  | { type: "reply"; target: NotificationTarget }
  | { type: "answer-ring"; target: NotificationTarget; eventId?: string }
  | { type: "decline-ring"; target: NotificationTarget; eventId?: string };

export interface NotificationEvent {
  eventId: string;
  alertId?: string;
  occurredAt: string;
  kind: string;
  /** Rings only: when the ring runs out. */
  expiresAt?: string;
  target: NotificationTarget;
  preview: Preview;
  actions: NotificationAction[];
}

export interface Alert {
  id: string;
  kind: string;
  /** Rings only: when the ring runs out. */
  expiresAt?: string;
  target: NotificationTarget;
  presentation: { title: string; senderName: string | null; excerpt: string | null };
  readAt: string | null;
  createdAt: string;
}

/** Frames the server sends; the rows of the stream log hold the bodies of the first three. */
export type StreamFrame =
  | { schemaVersion: 1; type: "hello"; currentCursor: string; oldestRetainedCursor: string }
  | { schemaVersion: 1; type: "event"; cursor: string; event: NotificationEvent }
  | { schemaVersion: 1; type: "alert-read"; cursor: string; alertIds: string[] }
  | { schemaVersion: 1; type: "notifications-removed"; cursor: string; eventIds: string[] }
  | { schemaVersion: 1; type: "pong"; nonce: string };
