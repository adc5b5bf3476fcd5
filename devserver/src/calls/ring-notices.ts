import { randomUUID } from "node:crypto";
import type { NotificationEvent } from "../notifications/model.js";

/** Where ring notices go: the callee's notification streams. */
export interface RingNoticeFeed {
  notify(organizationId: string, userId: string, event: NotificationEvent): void;
  removeEvents(organizationId: string, userId: string, eventIds: string[]): void;
}

export interface RingStart {
  organizationId: string;
  organizationName: string;
  callerId: string;
  callerName: string;
  liveRoomId: string;
  conversationId: string;
  calleeId: string;
  occurredAt: string;
  expiresAt: string;
}

/** The notification of an incoming call: the caller, the room, and answer and decline. */
export function ringNotice(ring: RingStart, eventId: string = randomUUID()): NotificationEvent {
  const target = { type: "call-room" as const, roomId: ring.liveRoomId, conversationId: ring.conversationId };
  return {
    eventId,
    occurredAt: ring.occurredAt,
    kind: "chat.call.rang",
    expiresAt: ring.expiresAt,
    target,
    preview: { level: "sender-only", organizationName: ring.organizationName, senderName: ring.callerName, senderId: ring.callerId },
    actions: [
      { type: "answer-ring", target, eventId },
      { type: "decline-ring", target, eventId },
    ],
  };
}

/**
 * Rings as notifications, so a hidden workspace window's background service shows the call: each
 * ring is one event on the callee's streams, taken back when the ring ends (answered anywhere,
 * declined, expired or cancelled).
 */
export class RingNotices {
  readonly #feed: RingNoticeFeed;
  readonly #shown = new Map<string, { organizationId: string; eventId: string }>();

  constructor(feed: RingNoticeFeed) {
    this.#feed = feed;
  }

  started(ring: RingStart): void {
    const event = ringNotice(ring);
    this.#shown.set(`${ring.liveRoomId}:${ring.calleeId}`, { organizationId: ring.organizationId, eventId: event.eventId });
    this.#feed.notify(ring.organizationId, ring.calleeId, event);
  }

  ended(liveRoomId: string, calleeId: string): void {
    const key = `${liveRoomId}:${calleeId}`;
    const shown = this.#shown.get(key);
    if (!shown) return;
    this.#shown.delete(key);
    this.#feed.removeEvents(shown.organizationId, calleeId, [shown.eventId]);
  }
}
