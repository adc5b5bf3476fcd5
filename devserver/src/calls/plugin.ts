import type { FastifyInstance } from "fastify";
import { ChatBroadcaster } from "../chat/broadcaster.js";
import { ChatRepository } from "../chat/repository.js";
import { uuidV7 } from "../chat/uuid7.js";
import { LiveRoomRegistry } from "./live-rooms.js";
import { LiveKitMediaServer, type MediaServer, mediaServerSettingsFromEnv } from "./media-server.js";
import { RingNotices } from "./ring-notices.js";
import { liveRoomRoutes } from "./routes.js";
import { OrganizationRepository } from "../orgs/organizations.js";
import { UserRepository } from "../users/users.js";

export interface CallsPluginOptions {
  /** The media server; by default the LiveKit server the environment names. */
  media?: MediaServer;
}

/** Calls: live rooms of conversations, their rings, and their events on the chat live channel. */
export async function callsPlugin(app: FastifyInstance, options: CallsPluginOptions = {}): Promise<void> {
  const ctx = app.devserver;
  const chat = new ChatRepository(ctx.db);
  const broadcaster = new ChatBroadcaster(ctx.liveSockets);
  const users = new UserRepository(ctx.db);
  const organizations = new OrganizationRepository(ctx.db);
  const notices = new RingNotices(app.notificationFeed);
  const rooms = new LiveRoomRegistry(
    {
      toMembers: (organizationId, conversationId, event, data) =>
        broadcaster.toUsers(organizationId, chat.memberIds(conversationId), { event, data }),
      toUsers: (organizationId, userIds, event, data) => broadcaster.toUsers(organizationId, userIds, { event, data }),
      ringStarted(organizationId, room, calleeId, expiresAt) {
        const caller = users.find(organizationId, room.startedBy);
        notices.started({
          organizationId,
          organizationName: organizations.find(organizationId)?.title || organizationId,
          callerId: room.startedBy,
          callerName: caller?.fullName?.trim() || caller?.email || organizationId,
          liveRoomId: room.id,
          conversationId: room.conversationId,
          calleeId,
          occurredAt: room.startedAt,
          expiresAt,
        });
      },
      ringEnded: (_organizationId, liveRoomId, calleeId) => notices.ended(liveRoomId, calleeId),
      roomEnded(organizationId, room, record) {
        // The conversation keeps a line of the call, written as its starter's.
        if (!chat.findConversationRow(organizationId, room.conversationId)) return;
        const id = uuidV7(ctx.clock.now());
        chat.insertMessage({ id, conversationId: room.conversationId, senderId: room.startedBy, content: "", replyToId: null, ...record }, ctx.nowIso());
        broadcaster.toUsers(organizationId, chat.memberIds(room.conversationId), { event: "newMessage", data: chat.message(id)! });
      },
    },
    () => ctx.clock.now(),
  );
  const media = options.media ?? new LiveKitMediaServer(mediaServerSettingsFromEnv());

  // One timer for the ring that runs out first; every change re-arms it.
  let ringTimer: NodeJS.Timeout | undefined;
  const ringsChanged = () => {
    clearTimeout(ringTimer);
    const next = rooms.nextRingExpiry();
    if (next === null) return;
    ringTimer = setTimeout(() => {
      rooms.expireRings();
      ringsChanged();
    }, Math.max(0, next - ctx.clock.now()) + 50);
    ringTimer.unref();
  };
  app.addHook("onClose", async () => clearTimeout(ringTimer));

  await liveRoomRoutes(app, { chat, rooms, media, ringsChanged });
}
