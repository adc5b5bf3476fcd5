import type { FastifyInstance } from "fastify";
import { ChatBroadcaster } from "../chat/broadcaster.js";
import { ChatRepository } from "../chat/repository.js";
import { LiveRoomRegistry } from "./live-rooms.js";
import { LiveKitMediaServer, type MediaServer, mediaServerSettingsFromEnv } from "./media-server.js";
import { liveRoomRoutes } from "./routes.js";

export interface CallsPluginOptions {
  /** The media server; by default the LiveKit server the environment names. */
  media?: MediaServer;
}

/** Calls: live rooms of conversations, their rings, and their events on the chat live channel. */
export async function callsPlugin(app: FastifyInstance, options: CallsPluginOptions = {}): Promise<void> {
  const ctx = app.devserver;
  const chat = new ChatRepository(ctx.db);
  const broadcaster = new ChatBroadcaster(ctx.liveSockets);
  const rooms = new LiveRoomRegistry(
    {
      toMembers: (organizationId, conversationId, event, data) =>
        broadcaster.toUsers(organizationId, chat.memberIds(conversationId), { event, data }),
      toUsers: (organizationId, userIds, event, data) => broadcaster.toUsers(organizationId, userIds, { event, data }),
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
