import type { FastifyInstance } from "fastify";
import type { AttachmentRepository } from "../attachments/repository.js";
import type { TransferTickets } from "../attachments/transfer-tickets.js";
import { requireSignedIn, signedIn } from "../auth/authenticate.js";
import type { MailTransferTickets } from "../mail/transfer-tickets.js";
import { parseInput } from "../problems/parse.js";
import { ProblemError } from "../problems/problem-error.js";
import { type Drive, nameTaken } from "./drive.js";
import type { DriveNode } from "./model.js";
import { nodeIdParams, ticketBody, transferredFilesBody } from "./schemas.js";
import type { DriveTransferTickets } from "./transfer-tickets.js";

export interface TransferRouteDeps {
  drive: Drive;
  tickets: DriveTransferTickets;
  /** Tickets made by chat for attachments headed to the drive, and those attachments' bytes. */
  chatTickets: TransferTickets;
  chatAttachments: AttachmentRepository;
  /** Tickets made by mail for attachments headed to the drive. */
  mailTickets: MailTransferTickets;
}

/** Names compare as the database compares them: ASCII letters without case, everything else exactly. */
const foldedName = (name: string) => name.replace(/[A-Z]/g, (letter) => letter.toLowerCase());

/** Files leaving the drive for chat or mail, and chat and mail attachments arriving in it. */
export async function driveTransferRoutes(app: FastifyInstance, deps: TransferRouteDeps): Promise<void> {
  const { drive, tickets, chatTickets, chatAttachments, mailTickets } = deps;
  const ctx = app.devserver;
  const guarded = { onRequest: requireSignedIn };

  app.post("/v1/drive/nodes/:id/transfer-tickets", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = parseInput(nodeIdParams, request.params, "path");
    const { destination } = parseInput(ticketBody, request.body ?? {});
    drive.requireFile(drive.ownNode(auth, id), "transferred");
    return reply.code(201).send(tickets.issue(auth, id, destination, ctx.clock.now()));
  });

  // All or nothing: a taken name or a spent ticket leaves the drive and every ticket as they were.
  app.post("/v1/drive/transferred-files", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const body = parseInput(transferredFilesBody, request.body);
    const parentId = drive.folderId(auth, body.parentId);
    const now = ctx.nowIso();
    const items = ctx.db.transaction((): DriveNode[] => {
      const seen = new Set<string>();
      const clashes = body.files.flatMap(({ name }, index) => {
        const key = foldedName(name);
        const taken = seen.has(key) || drive.nodes.nameTaken(auth.user.id, parentId, name);
        seen.add(key);
        return taken ? [`/files/${index}/name`] : [];
      });
      if (clashes.length > 0) throw nameTaken(...clashes);

      const contents = body.files.map(({ ticket }, index) => {
        const chatAttachmentId = chatTickets.take(ticket, auth, "drive", now);
        const content = chatAttachmentId
          ? chatAttachments.bytes(chatAttachmentId, "content")
          : mailTickets.takeAttachment(ticket, auth, "drive", now);
        if (!content) {
          throw new ProblemError("GONE", "A ticket is unknown, used or expired.", {
            errors: [{ pointer: `/files/${index}/ticket`, detail: "is unknown, used or expired" }],
          });
        }
        return content;
      });
      drive.requireRoom(auth.user.id, contents.reduce((sum, content) => sum + content.bytes.length, 0));

      return body.files.map(({ name }, index) => {
        const { bytes, mimeType } = contents[index]!;
        return drive.insertFile(auth, { parentId, name, source: { bytes }, mimeType }, now, `/files/${index}/name`);
      });
    })();
    return reply.code(201).send({ items });
  });
}
