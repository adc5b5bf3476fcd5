import type { FastifyInstance } from "fastify";
import { NOTIFICATIONS_PROTOCOL } from "./subprotocols.js";

/**
 * The notification stream, signed in but not yet speaking: it keeps the socket open and sends
 * nothing. The notification feature replaces this registration with its own
 * `registerLiveChannel` call.
 */
export async function placeholderChannels(app: FastifyInstance): Promise<void> {
  const keepOpen = () => {};
  app.registerLiveChannel({
    path: "/v1/notifications/ws",
    protocol: NOTIFICATIONS_PROTOCOL,
    channel: "notifications",
    onConnect: keepOpen,
  });
}
