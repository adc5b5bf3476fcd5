import type { FastifyInstance } from "fastify";
import { attachmentRoutes } from "../attachments/routes.js";
import { AttachmentRepository } from "../attachments/repository.js";
import { TransferTickets } from "../attachments/transfer-tickets.js";
import { ChatBroadcaster } from "./broadcaster.js";
import { conversationRoutes } from "./conversation-routes.js";
import { ConversationStore } from "./conversation-store.js";
import { chatLiveChannel } from "./live-channel.js";
import { ChatRepository } from "./repository.js";
import { messageToolRoutes } from "./message-tool-routes.js";
import { chatRoutes } from "./routes.js";

/** Chat: the HTTP API, its attachments and the live channel, sharing one repository and one broadcaster. */
export async function chatPlugin(app: FastifyInstance): Promise<void> {
  const db = app.devserver.db;
  const attachments = new AttachmentRepository(db, (organizationId) => app.devserver.publicOrigin(organizationId));
  const chat = new ChatRepository(db, (messageId) => attachments.ofMessage(messageId));
  const deps = { chat, store: new ConversationStore(db), attachments, broadcaster: new ChatBroadcaster(app.devserver.liveSockets) };
  await chatRoutes(app, deps);
  await conversationRoutes(app, deps);
  await messageToolRoutes(app, deps);
  await attachmentRoutes(app, { chat, attachments, tickets: new TransferTickets(db) });
  await chatLiveChannel(app, deps);
}
