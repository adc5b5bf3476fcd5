import type { FastifyInstance } from "fastify";
import { ChatBroadcaster } from "./broadcaster.js";
import { chatLiveChannel } from "./live-channel.js";
import { ChatRepository } from "./repository.js";
import { chatRoutes } from "./routes.js";

/** Chat: the HTTP API and the live channel, sharing one repository and one broadcaster. */
export async function chatPlugin(app: FastifyInstance): Promise<void> {
  const deps = { chat: new ChatRepository(app.devserver.db), broadcaster: new ChatBroadcaster(app.devserver.liveSockets) };
  await chatRoutes(app, deps);
  await chatLiveChannel(app, deps);
}
