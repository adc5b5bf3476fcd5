import type { FastifyInstance } from "fastify";
import { MailAttachmentAddresses } from "./attachment-addresses.js";
import { MailRepository } from "./repository.js";
import { mailRoutes } from "./routes.js";

/** Mail: one repository and the attachment addresses; new mail is told through the notification feed. */
export async function mailPlugin(app: FastifyInstance): Promise<void> {
  const db = app.devserver.db;
  await mailRoutes(app, { mail: new MailRepository(db), addresses: new MailAttachmentAddresses(db), feed: app.notificationFeed });
}
