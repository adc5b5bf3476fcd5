import { randomUUID } from "node:crypto";
import type { FastifyInstance } from "fastify";
import { type AuthContext, requireSignedIn, signedIn } from "../auth/authenticate.js";
import type { ChatRepository } from "../chat/repository.js";
import type { FileContent } from "../drive/model.js";
import { DriveRepository } from "../drive/repository.js";
import { DriveTransferTickets } from "../drive/transfer-tickets.js";
import { parseInput } from "../problems/parse.js";
import { ProblemError } from "../problems/problem-error.js";
import { readableAttachment } from "./access.js";
import type { NewAttachment } from "./model.js";
import type { AttachmentRepository } from "./repository.js";
import { attachmentIdParams, categoryOfMime, signatureQuery, ticketBody, transferredBody, variantParams } from "./schemas.js";
import type { TransferTickets } from "./transfer-tickets.js";
import { readUploadForm } from "./upload-form.js";

/** A new attachment of the person's own, in no message yet, holding a drive file's bytes. */
function attachmentOfDriveFile(id: string, auth: AuthContext, file: FileContent): NewAttachment {
  return {
    id,
    organizationId: auth.organization.id,
    uploaderId: auth.user.id,
    fileName: file.fileName,
    mimeType: file.mimeType,
    content: file.bytes,
    thumbnail: null,
    category: categoryOfMime(file.mimeType),
    width: null,
    height: null,
    durationMs: null,
    waveform: null,
    blurhash: null,
    originalSizeBytes: null,
    compressed: null,
    metadata: null,
  };
}

export interface AttachmentRouteDeps {
  chat: ChatRepository;
  attachments: AttachmentRepository;
  tickets: TransferTickets;
}

/**
 * Chat attachments: uploads with their metadata, signed downloads, deletion and transfer
 * tickets. A transferred attachment comes from a chat ticket (a copy of that attachment) or a
 * drive ticket meant for chat (a new attachment of the drive file's bytes).
 */
export async function attachmentRoutes(app: FastifyInstance, { chat, attachments, tickets }: AttachmentRouteDeps): Promise<void> {
  const ctx = app.devserver;
  const guarded = { onRequest: requireSignedIn };
  const driveTickets = new DriveTransferTickets(ctx.db, new DriveRepository(ctx.db));

  app.post("/v1/chat/attachments", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const form = await readUploadForm(request);
    const id = randomUUID();
    attachments.insert(
      {
        id,
        organizationId: auth.organization.id,
        uploaderId: auth.user.id,
        fileName: form.file.fileName,
        mimeType: form.file.mimeType,
        content: form.file.bytes,
        thumbnail: form.thumbnail,
        ...form.fields,
      },
      ctx.nowIso(),
    );
    return reply.code(201).send(attachments.toAttachment(attachments.row(id)!));
  });

  app.get("/v1/chat/attachments/:id", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = parseInput(attachmentIdParams, request.params, "path");
    return attachments.toAttachment(readableAttachment(attachments, chat, auth, id));
  });

  app.delete("/v1/chat/attachments/:id", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = parseInput(attachmentIdParams, request.params, "path");
    const row = readableAttachment(attachments, chat, auth, id);
    if (row.uploader_id !== auth.user.id) throw new ProblemError("FORBIDDEN", "Only the uploader may delete an attachment.");
    if (row.message_id !== null) throw new ProblemError("CONFLICT", "The attachment belongs to a message; delete the message.");
    attachments.delete(id);
    return reply.code(204).send();
  });

  // The signature in the address is the permission, so pictures load in plain <img> elements.
  app.get("/v1/chat/attachments/:id/:variant", async (request, reply) => {
    const { id, variant } = parseInput(variantParams, request.params, "path");
    const { sig } = parseInput(signatureQuery, request.query, "query");
    const found = attachments.signatureMatches(id, variant, sig) ? attachments.bytes(id, variant) : undefined;
    if (!found) throw new ProblemError("NOT_FOUND", "No such attachment.");
    return reply
      .header("content-type", found.mimeType)
      .header("cache-control", "private, max-age=31536000, immutable")
      .header("content-disposition", `inline; filename*=UTF-8''${encodeURIComponent(found.fileName)}`)
      .send(found.bytes);
  });

  app.post("/v1/chat/attachments/:id/transfer-tickets", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = parseInput(attachmentIdParams, request.params, "path");
    const { destination } = parseInput(ticketBody, request.body ?? {});
    readableAttachment(attachments, chat, auth, id);
    return reply.code(201).send(tickets.issue(auth, id, destination, ctx.clock.now()));
  });

  app.post("/v1/chat/transferred-attachments", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { ticket } = parseInput(transferredBody, request.body);
    const now = ctx.nowIso();
    const newId = randomUUID();
    const taken = chat.transaction(() => {
      const attachmentId = tickets.take(ticket, auth, "chat", now);
      if (attachmentId) {
        attachments.copy(attachmentId, newId, auth.user.id, now);
        return true;
      }
      const driveFile = driveTickets.takeFile(ticket, auth, "chat", now);
      if (driveFile) attachments.insert(attachmentOfDriveFile(newId, auth, driveFile), now);
      return driveFile !== undefined;
    });
    if (!taken) throw new ProblemError("GONE", "The ticket is unknown, used or expired.");
    return reply.code(201).send(attachments.toAttachment(attachments.row(newId)!));
  });
}
