import type { WebSocket } from "ws";
import { PreferenceRepository } from "../account/preferences.js";
import type { AuthContext } from "../auth/authenticate.js";
import type { DevserverContext } from "../context.js";
import { chatNotice, mentionedIds, type PostedMessage } from "./chat-notices.js";
import type { NotificationEvent, StreamFrame } from "./model.js";
import type { NewAlert, NotificationRepository } from "./repository.js";

const OPEN = 1;

/** What the feed needs to know about a conversation's members. */
export interface ConversationMembers {
  memberIds(conversationId: string): string[];
  membershipOf(
    conversationId: string,
    userId: string,
  ): { notificationLevel: "all" | "mentions" | "none"; mutedUntil: string | null } | null;
}

/** The preference channel a stream delivers to: the desktop application's or a browser's. */
export type StreamChannel = "desktop-stream" | "browser-stream";

interface Stream {
  organizationId: string;
  userId: string;
  channel: StreamChannel;
  /** Frames go out only after the client said where to resume, so none is sent twice. */
  resumed: boolean;
  ackedCursor: string;
}

/**
 * Writes notification frames to the log and pushes them to the person's resumed streams. Other
 * features call it when something happens that someone should be told about.
 */
export class NotificationFeed {
  readonly #repository: NotificationRepository;
  readonly #ctx: DevserverContext;
  readonly #preferences: PreferenceRepository;
  readonly #streams = new Map<WebSocket, Stream>();

  constructor(repository: NotificationRepository, ctx: DevserverContext) {
    this.#repository = repository;
    this.#ctx = ctx;
    this.#preferences = new PreferenceRepository(ctx.db);
  }

  attach(socket: WebSocket, organizationId: string, userId: string, channel: StreamChannel): Stream {
    const stream: Stream = { organizationId, userId, channel, resumed: false, ackedCursor: "0" };
    this.#streams.set(socket, stream);
    socket.once("close", () => this.#streams.delete(socket));
    return stream;
  }

  /** The cursors the person's open streams acknowledged last, for tests and diagnostics. */
  acknowledged(organizationId: string, userId: string): string[] {
    return [...this.#streams.values()]
      .filter((stream) => stream.organizationId === organizationId && stream.userId === userId)
      .map((stream) => stream.ackedCursor);
  }

  /** Whether a stream gets a frame: events only when the person's preference for its channel allows the kind. */
  delivers(stream: Stream, frame: StreamFrame): boolean {
    if (frame.type !== "event") return true;
    return this.#preferences.isEnabled(stream.organizationId, stream.userId, frame.event.kind, stream.channel);
  }

  #push(organizationId: string, userId: string, frame: StreamFrame): void {
    const text = JSON.stringify(frame);
    for (const [socket, stream] of this.#streams) {
      if (stream.organizationId !== organizationId || stream.userId !== userId || !stream.resumed) continue;
      if (socket.readyState === OPEN && this.delivers(stream, frame)) socket.send(text);
    }
  }

  /** Tells every member but the sender about a new chat message, as their settings allow. */
  chatMessagePosted(sender: AuthContext, message: PostedMessage, members: ConversationMembers): void {
    const organizationId = sender.organization.id;
    const now = this.#ctx.nowIso();
    const mentioned = mentionedIds(message.content);
    for (const userId of members.memberIds(message.conversationId)) {
      if (userId === sender.user.id) continue;
      const membership = members.membershipOf(message.conversationId, userId);
      const isMentioned = mentioned.has(userId);
      if (membership?.notificationLevel === "none") continue;
      if (membership?.notificationLevel === "mentions" && !isMentioned) continue;
      if (membership?.mutedUntil && membership.mutedUntil > now && !isMentioned) continue;
      const notice = chatNotice(sender, message, isMentioned);
      if (notice.alert) this.#repository.insertAlert(organizationId, userId, notice.alert, now);
      this.#push(organizationId, userId, this.#repository.append(organizationId, userId, "event", notice.event, now));
    }
  }

  /** Sends one event to a person's streams (an incoming call's ring, for one). */
  notify(organizationId: string, userId: string, event: NotificationEvent): void {
    this.#push(organizationId, userId, this.#repository.append(organizationId, userId, "event", event, this.#ctx.nowIso()));
  }

  /** Sends one event and keeps its alert for the person's notification center. */
  notifyWithAlert(organizationId: string, userId: string, event: NotificationEvent, alert: NewAlert): void {
    const now = this.#ctx.nowIso();
    this.#repository.insertAlert(organizationId, userId, alert, now);
    this.#push(organizationId, userId, this.#repository.append(organizationId, userId, "event", event, now));
  }

  /** Takes events back: the person's clients close what they still show of them. */
  removeEvents(organizationId: string, userId: string, eventIds: string[]): void {
    if (eventIds.length === 0) return;
    const body = { eventIds };
    this.#push(organizationId, userId, this.#repository.append(organizationId, userId, "notifications-removed", body, this.#ctx.nowIso()));
  }

  /** Alerts read in one window stop showing as notifications in every other. */
  alertsRead(organizationId: string, userId: string, alertIds: string[]): void {
    if (alertIds.length === 0) return;
    const now = this.#ctx.nowIso();
    for (let start = 0; start < alertIds.length; start += 10_000) {
      const body = { alertIds: alertIds.slice(start, start + 10_000) };
      this.#push(organizationId, userId, this.#repository.append(organizationId, userId, "alert-read", body, now));
    }
  }
}
