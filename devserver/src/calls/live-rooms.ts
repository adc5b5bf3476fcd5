import { randomUUID } from "node:crypto";
import { isoTimestamp } from "../util/clock.js";

/** How long a callee's device rings before the ring counts as missed. */
export const RING_SECONDS = 30;
/** The most people one live room holds. */
export const ROOM_CAPACITY = 50;

export interface LiveRoom {
  id: string;
  conversationId: string;
  startedBy: string;
  startedAt: string;
  participantIds: string[];
  endedAt: string | null;
}

export type RingEnd = "answered" | "declined" | "expired" | "cancelled";

/** Where a change to the live rooms must be told; `frames` are `{event, data}` for the chat live channel. */
export interface LiveRoomEvents {
  /** Every member of the conversation (the headers and lists that show who is in a call). */
  toMembers(organizationId: string, conversationId: string, event: string, data: object): void;
  /** Only the people named, on every device they have. */
  toUsers(organizationId: string, userIds: Iterable<string>, event: string, data: object): void;
  /** A callee's ring began (after its frames went out). */
  ringStarted?(organizationId: string, room: LiveRoom, calleeId: string, expiresAt: string): void;
  /** A callee's ring is over, whatever ended it. */
  ringEnded?(organizationId: string, liveRoomId: string, calleeId: string): void;
  /** The room ended: what the conversation keeps of the call (told before `liveRoomEnded`). */
  roomEnded?(organizationId: string, room: LiveRoom, record: CallRecord): void;
}

/** The line a conversation keeps of a call once it is over. */
export type CallRecord =
  | { kind: "callEnded"; systemPayload: { durationSeconds: number; participantIds: string[] } }
  | { kind: "callMissed" | "callDeclined"; systemPayload: null };

interface RoomState {
  organizationId: string;
  room: LiveRoom;
  /** Callee id → when their ring runs out, in ms. */
  rings: Map<string, number>;
  /** Everyone who was in the room at some time, in the order they came. */
  everIn: string[];
  /** When a second person came in, in ms; the call's talk time starts there. */
  answeredAt: number | null;
  declined: boolean;
}

export type JoinResult = { room: LiveRoom; started: boolean; alreadyIn: boolean };

/**
 * The live rooms of every organization, held in memory: a room lives while somebody is in it.
 * Every change is told through `events` before the method returns, so a client that acts on the
 * HTTP answer has already been sent the frames of its own change.
 */
export class LiveRoomRegistry {
  readonly #rooms = new Map<string, RoomState>();
  readonly #byConversation = new Map<string, string>();
  readonly #events: LiveRoomEvents;
  readonly #now: () => number;

  constructor(events: LiveRoomEvents, now: () => number) {
    this.#events = events;
    this.#now = now;
  }

  roomOfConversation(conversationId: string): LiveRoom | null {
    const id = this.#byConversation.get(conversationId);
    return id ? this.#rooms.get(id)!.room : null;
  }

  find(organizationId: string, liveRoomId: string): LiveRoom | null {
    const state = this.#rooms.get(liveRoomId);
    return state && state.organizationId === organizationId ? state.room : null;
  }

  /** Starts the conversation's room (ringing `callees`) or joins the one that runs. */
  join(organizationId: string, conversationId: string, userId: string, callees: string[]): JoinResult {
    const existing = this.#byConversation.get(conversationId);
    if (existing) {
      const state = this.#rooms.get(existing)!;
      const { room } = state;
      if (room.participantIds.includes(userId)) return { room, started: false, alreadyIn: true };
      room.participantIds.push(userId);
      if (!state.everIn.includes(userId)) state.everIn.push(userId);
      if (state.answeredAt === null && room.participantIds.length > 1) state.answeredAt = this.#now();
      this.#events.toMembers(organizationId, conversationId, "liveRoomParticipantJoined", {
        liveRoomId: room.id,
        conversationId,
        userId,
      });
      if (state.rings.has(userId)) this.#endRing(state, userId, "answered");
      return { room, started: false, alreadyIn: false };
    }

    const room: LiveRoom = {
      id: randomUUID(),
      conversationId,
      startedBy: userId,
      startedAt: isoTimestamp(this.#now()),
      participantIds: [userId],
      endedAt: null,
    };
    const state: RoomState = { organizationId, room, rings: new Map(), everIn: [userId], answeredAt: null, declined: false };
    this.#rooms.set(room.id, state);
    this.#byConversation.set(conversationId, room.id);
    this.#events.toMembers(organizationId, conversationId, "liveRoomStarted", { conversationId, liveRoom: room });
    const expiresAtMs = this.#now() + RING_SECONDS * 1000;
    for (const callee of callees) {
      if (callee === userId) continue;
      state.rings.set(callee, expiresAtMs);
      this.#events.toUsers(organizationId, [callee], "ringStarted", {
        liveRoomId: room.id,
        conversationId,
        fromUserId: userId,
        expiresAt: isoTimestamp(expiresAtMs),
      });
      this.#events.toUsers(organizationId, [userId], "ringProgress", { liveRoomId: room.id, userId: callee, state: "ringing" });
      this.#events.ringStarted?.(organizationId, room, callee, isoTimestamp(expiresAtMs));
    }
    return { room, started: true, alreadyIn: false };
  }

  /** Tells the user's other devices that this one has taken over the call. */
  supersede(organizationId: string, liveRoomId: string, userId: string): void {
    this.#events.toUsers(organizationId, [userId], "liveRoomSuperseded", { liveRoomId });
  }

  /**
   * Takes the user out of the room; the last one out ends it, and so does anyone who leaves a
   * two-person call (`endWhenAlone`), since nobody stays in a direct call alone.
   */
  leave(organizationId: string, liveRoomId: string, userId: string, endWhenAlone = false): { left: boolean; ended: LiveRoom | null } {
    const state = this.#rooms.get(liveRoomId);
    if (!state || state.organizationId !== organizationId) return { left: false, ended: null };
    const { room } = state;
    const index = room.participantIds.indexOf(userId);
    if (index < 0) return { left: false, ended: null };
    room.participantIds.splice(index, 1);
    this.#events.toMembers(organizationId, room.conversationId, "liveRoomParticipantLeft", {
      liveRoomId,
      conversationId: room.conversationId,
      userId,
    });
    if (room.participantIds.length >= (endWhenAlone ? 2 : 1)) return { left: true, ended: null };
    this.#end(state);
    return { left: true, ended: room };
  }

  /** The callee turns the ring down. False when no ring of that room was waiting for them. */
  decline(organizationId: string, liveRoomId: string, userId: string): boolean {
    const state = this.#rooms.get(liveRoomId);
    if (!state || state.organizationId !== organizationId || !state.rings.has(userId)) return false;
    state.declined = true;
    this.#endRing(state, userId, "declined");
    return true;
  }

  /** Ends every ring whose time has run out; returns how many. */
  expireRings(): number {
    const now = this.#now();
    let count = 0;
    for (const state of this.#rooms.values()) {
      for (const [callee, expiresAt] of [...state.rings]) {
        if (expiresAt <= now) {
          this.#endRing(state, callee, "expired");
          count += 1;
        }
      }
    }
    return count;
  }

  /** The earliest moment a ring runs out, or null when none rings. */
  nextRingExpiry(): number | null {
    let next: number | null = null;
    for (const state of this.#rooms.values()) {
      for (const expiresAt of state.rings.values()) if (next === null || expiresAt < next) next = expiresAt;
    }
    return next;
  }

  #endRing(state: RoomState, callee: string, reason: RingEnd): void {
    state.rings.delete(callee);
    const liveRoomId = state.room.id;
    this.#events.toUsers(state.organizationId, [callee], "ringCancelled", { liveRoomId, reason });
    const progress = reason === "answered" ? "answered" : reason === "declined" ? "declined" : "missed";
    const watchers = state.room.participantIds.filter((id) => id !== callee);
    this.#events.toUsers(state.organizationId, watchers, "ringProgress", { liveRoomId, userId: callee, state: progress });
    this.#events.ringEnded?.(state.organizationId, liveRoomId, callee);
  }

  #end(state: RoomState): void {
    const { room } = state;
    for (const callee of [...state.rings.keys()]) this.#endRing(state, callee, "cancelled");
    const now = this.#now();
    room.endedAt = isoTimestamp(now);
    this.#rooms.delete(room.id);
    this.#byConversation.delete(room.conversationId);
    this.#events.roomEnded?.(state.organizationId, room, callRecordOf(state, now));
    this.#events.toMembers(state.organizationId, room.conversationId, "liveRoomEnded", {
      conversationId: room.conversationId,
      liveRoomId: room.id,
      endedAt: room.endedAt,
    });
  }
}

function callRecordOf(state: RoomState, endedAt: number): CallRecord {
  if (state.answeredAt === null) return { kind: state.declined ? "callDeclined" : "callMissed", systemPayload: null };
  return {
    kind: "callEnded",
    systemPayload: { durationSeconds: Math.max(0, Math.round((endedAt - state.answeredAt) / 1000)), participantIds: [...state.everIn] },
  };
}
