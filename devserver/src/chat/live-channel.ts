import type { FastifyInstance } from "fastify";
import type { WebSocket } from "ws";
import type { AuthContext } from "../auth/authenticate.js";
import { CHAT_PROTOCOL } from "../ws/subprotocols.js";
import { CHAT_CHANNEL, type ChatBroadcaster, sendFrame } from "./broadcaster.js";
import { errorFrame, LIVE_LIMITS, readClientFrame, type ClientFrame } from "./live-frames.js";
import type { ChatRepository } from "./repository.js";

/** Close code for a socket beyond the per-person limit (policy violation). */
export const CLOSE_TOO_MANY_SOCKETS = 1008;

export interface LiveChannelDeps {
  chat: ChatRepository;
  broadcaster: ChatBroadcaster;
}

/** Counts frames per one-second window. */
class FrameRate {
  #windowStart = 0;
  #count = 0;

  allow(now: number): boolean {
    if (now - this.#windowStart >= 1000) {
      this.#windowStart = now;
      this.#count = 0;
    }
    this.#count += 1;
    return this.#count <= LIVE_LIMITS.maxFramesPerSecond;
  }
}

/**
 * The chat live channel `/v1/chat/ws`. Every chat change reaches every socket of every member
 * through the broadcaster; this socket handler only answers what a client sends: joins,
 * typing, presence and pings. A bad frame is answered with an `error` frame and the socket stays.
 */
export async function chatLiveChannel(app: FastifyInstance, { chat, broadcaster }: LiveChannelDeps): Promise<void> {
  const ctx = app.devserver;

  const handle = (socket: WebSocket, auth: AuthContext, frame: ClientFrame, joined: Set<string>) => {
    const organizationId = auth.organization.id;
    const isMember = (conversationId: string) =>
      chat.findConversationRow(organizationId, conversationId) !== undefined &&
      chat.membershipRole(conversationId, auth.user.id) !== null;
    switch (frame.event) {
      case "ping":
        sendFrame(socket, { event: "pong", data: { serverTime: ctx.nowIso() } });
        // Clients forget an "online" they have not heard again within the presence expiry
        // (two and a half heartbeats), so every heartbeat says it again.
        broadcaster.toOrganization(organizationId, { event: "presenceUpdate", data: { userId: auth.user.id, status: "online" } });
        return;
      case "join":
        if (!isMember(frame.data.conversationId)) {
          sendFrame(socket, errorFrame("NOT_FOUND", "No such conversation.", "join"));
          return;
        }
        joined.add(frame.data.conversationId);
        return;
      case "leave":
        joined.delete(frame.data.conversationId);
        return;
      case "typing": {
        const { conversationId } = frame.data;
        if (!isMember(conversationId)) {
          sendFrame(socket, errorFrame("NOT_FOUND", "No such conversation.", "typing"));
          return;
        }
        const others = chat.memberIds(conversationId).filter((id) => id !== auth.user.id);
        broadcaster.toUsers(organizationId, others, { event: "userTyping", data: { conversationId, userId: auth.user.id } });
        return;
      }
      case "presence":
        broadcaster.toOrganization(organizationId, {
          event: "presenceUpdate",
          data: { userId: auth.user.id, status: frame.data.status },
        });
        return;
    }
  };

  app.registerLiveChannel({
    path: "/v1/chat/ws",
    protocol: CHAT_PROTOCOL,
    channel: CHAT_CHANNEL,
    onConnect(socket, auth) {
      const organizationId = auth.organization.id;
      const userId = auth.user.id;
      if (broadcaster.socketCount(organizationId, userId) > LIVE_LIMITS.maxSocketsPerUser) {
        socket.close(CLOSE_TOO_MANY_SOCKETS, "TOO_MANY_SOCKETS");
        return;
      }
      if (broadcaster.socketCount(organizationId, userId) === 1) {
        broadcaster.toOrganization(organizationId, { event: "presenceUpdate", data: { userId, status: "online" } });
      }
      // A socket that opens later learns who is online already.
      for (const other of broadcaster.onlineUserIds(organizationId)) {
        if (other !== userId) sendFrame(socket, { event: "presenceUpdate", data: { userId: other, status: "online" } });
      }
      const joined = new Set<string>();
      const rate = new FrameRate();
      socket.on("message", (data, isBinary) => {
        if (!rate.allow(ctx.clock.now())) {
          sendFrame(socket, errorFrame("RATE_LIMITED", `At most ${LIVE_LIMITS.maxFramesPerSecond} frames a second.`));
          return;
        }
        if (isBinary) {
          sendFrame(socket, errorFrame("MALFORMED_FRAME", "Frames are JSON text."));
          return;
        }
        const reading = readClientFrame(data.toString());
        if (!reading.ok) {
          sendFrame(socket, reading.error);
          return;
        }
        handle(socket, auth, reading.frame, joined);
      });
      socket.once("close", () => {
        // The registry drops the socket on the same event; count after it did.
        queueMicrotask(() => {
          if (broadcaster.socketCount(organizationId, userId) === 0) {
            broadcaster.toOrganization(organizationId, { event: "presenceUpdate", data: { userId, status: "offline" } });
          }
        });
      });
    },
  });
}
