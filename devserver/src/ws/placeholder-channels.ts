import type { FastifyInstance } from "fastify";
import { CHAT_PROTOCOL, NOTIFICATIONS_PROTOCOL } from "./subprotocols.js";

/**
 * The chat live channel and the notification stream, signed in but not yet speaking: they
 * keep the socket open and send nothing. The chat and notification features replace these
 * registrations with their own `registerLiveChannel` calls.
 */
export async function placeholderChannels(app: FastifyInstance): Promise<void> {
  const keepOpen = () => {};
  app.registerLiveChannel({ path: "/v1/chat/ws", protocol: CHAT_PROTOCOL, channel: "chat", onConnect: keepOpen });
  app.registerLiveChannel({
    path: "/v1/notifications/ws",
    protocol: NOTIFICATIONS_PROTOCOL,
    channel: "notifications",
    onConnect: keepOpen,
  });
}
