import type { FastifyInstance } from "fastify";
import { MailAttachmentAddresses } from "./attachment-addresses.js";
import { MailReminders, REMINDER_SWEEP_MS } from "./reminders.js";
import { MailRepository } from "./repository.js";
import { mailRoutes } from "./routes.js";
import { MailTransferTickets } from "./transfer-tickets.js";
import { DriveRepository } from "../drive/repository.js";
import { DriveTransferTickets } from "../drive/transfer-tickets.js";
import { templateRoutes, TemplateRepository } from "./templates.js";

/**
 * Mail: one repository, the attachment addresses and tickets, the templates; new mail and
 * reminders that come due are told through the notification feed.
 */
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
  const reminders = new MailReminders(db, app.notificationFeed);
  const sweeper = setInterval(() => {
    try {
      reminders.sweep(app.devserver.clock.now());
    } catch (error) {
      app.log.error(error, "mail reminder sweep failed");
    }
  }, REMINDER_SWEEP_MS);
  sweeper.unref();
  app.addHook("onClose", async () => clearInterval(sweeper));
}
