import type { FastifyInstance } from "fastify";
import { ChatBroadcaster } from "./broadcaster.js";
import { conversationRoutes } from "./conversation-routes.js";
import { ConversationStore } from "./conversation-store.js";
import { chatLiveChannel } from "./live-channel.js";
import { ChatRepository } from "./repository.js";
import { messageToolRoutes } from "./message-tool-routes.js";
import { chatRoutes } from "./routes.js";

/** Chat: the HTTP API and the live channel, sharing one repository and one broadcaster. */
export async function chatPlugin(app: FastifyInstance): Promise<void> {
  const deps = {
    chat: new ChatRepository(app.devserver.db),
    store: new ConversationStore(app.devserver.db),
    broadcaster: new ChatBroadcaster(app.devserver.liveSockets),
  };
  await chatRoutes(app, deps);
  await conversationRoutes(app, deps);
  await messageToolRoutes(app, deps);
  await chatLiveChannel(app, deps);
}
