import type { FastifyInstance } from "fastify";
import { AttachmentRepository } from "../attachments/repository.js";
import { TransferTickets } from "../attachments/transfer-tickets.js";
import { MailRepository } from "../mail/repository.js";
import { MailTransferTickets } from "../mail/transfer-tickets.js";
import { DriveAddresses } from "./addresses.js";
import { DEFAULT_QUOTA_BYTES, Drive } from "./drive.js";
import { driveFileRoutes } from "./file-routes.js";
import { driveNodeRoutes } from "./node-routes.js";
import { DriveRepository } from "./repository.js";
import { DriveShareLinks } from "./share-links.js";
import { driveTransferRoutes } from "./transfer-routes.js";
import { DriveTransferTickets } from "./transfer-tickets.js";

export interface DriveOptions {
  quotaBytes?: number;
}

/** Each person's drive: the tree, file addresses and links, transfers to and from chat and mail. */
export async function drivePlugin(app: FastifyInstance, options: DriveOptions = {}): Promise<void> {
  const db = app.devserver.db;
  const origin = (organizationId: string) => app.devserver.publicOrigin(organizationId);
  const nodes = new DriveRepository(db);
  const drive = new Drive(nodes, new DriveAddresses(db, origin), options.quotaBytes ?? DEFAULT_QUOTA_BYTES, app.devserver.clock);
  await driveNodeRoutes(app, drive);
  await driveFileRoutes(app, drive, new DriveShareLinks(db));
  await driveTransferRoutes(app, {
    drive,
    tickets: new DriveTransferTickets(db, nodes),
    chatTickets: new TransferTickets(db),
    chatAttachments: new AttachmentRepository(db, origin),
    mailTickets: new MailTransferTickets(db, new MailRepository(db)),
  });
}
