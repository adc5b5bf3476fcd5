import type { FastifyInstance } from "fastify";
import { MailAttachmentAddresses } from "./attachment-addresses.js";
import { MailRepository } from "./repository.js";
import { mailRoutes } from "./routes.js";
import { MailTransferTickets } from "./transfer-tickets.js";
import { DriveRepository } from "../drive/repository.js";
import { DriveTransferTickets } from "../drive/transfer-tickets.js";
import { templateRoutes, TemplateRepository } from "./templates.js";

/** Mail: one repository, the attachment addresses and tickets, the templates; new mail is told through the notification feed. */
export async function mailPlugin(app: FastifyInstance): Promise<void> {
  const db = app.devserver.db;
  const mail = new MailRepository(db);
  await mailRoutes(app, {
    mail,
    addresses: new MailAttachmentAddresses(db),
    feed: app.notificationFeed,
    tickets: new MailTransferTickets(db, mail),
    driveTickets: new DriveTransferTickets(db, new DriveRepository(db)),
  });
  await templateRoutes(app, new TemplateRepository(db));
}
