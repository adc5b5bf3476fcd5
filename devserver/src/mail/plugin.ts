import type { FastifyInstance } from "fastify";
import { requireSignedIn } from "../auth/authenticate.js";

/**
 * The mailbox counters the workspace rail shows. Mail itself is not served yet, so every
 * mailbox is empty and nothing is unread.
 */
export async function mailCountRoutes(app: FastifyInstance): Promise<void> {
  app.get("/v1/mail/messages/counts", { onRequest: requireSignedIn }, async () => ({ unread: 0 }));
}
