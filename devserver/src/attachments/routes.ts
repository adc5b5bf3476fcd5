import { randomUUID } from "node:crypto";
import type { FastifyInstance } from "fastify";
import { requireSignedIn, signedIn } from "../auth/authenticate.js";
import { randomToken } from "../auth/secrets.js";
import type { ChatRepository } from "../chat/repository.js";
import { parseInput } from "../problems/parse.js";
import { ProblemError } from "../problems/problem-error.js";
import { isoTimestamp } from "../util/clock.js";
import { readableAttachment } from "./access.js";
import type { AttachmentRepository } from "./repository.js";
import { attachmentIdParams, signatureQuery, ticketBody, transferredBody, variantParams } from "./schemas.js";
import type { TransferTickets } from "./transfer-tickets.js";
import { readUploadForm } from "./upload-form.js";

export interface AttachmentRouteDeps {
  chat: ChatRepository;
  attachments: AttachmentRepository;
  tickets: TransferTickets;
}

/** A transfer ticket is good for this long after it is made. */
export const TICKET_TTL_MS = 10 * 60 * 1000;

/** Chat attachments: uploads with their metadata, signed downloads, deletion and transfer tickets. */
export async function attachmentRoutes(app: FastifyInstance, { chat, attachments, tickets }: AttachmentRouteDeps): Promise<void> {
  const ctx = app.devserver;
  const guarded = { onRequest: requireSignedIn };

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
    const ticket = randomToken();
    const expiresAt = isoTimestamp(ctx.clock.now() + TICKET_TTL_MS);
    tickets.insert({ ticket, organizationId: auth.organization.id, userId: auth.user.id, attachmentId: id, destination, expiresAt });
    return reply.code(201).send({ ticket, destination, expiresAt });
  });

  app.post("/v1/chat/transferred-attachments", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { ticket } = parseInput(transferredBody, request.body);
    const now = ctx.nowIso();
    const newId = randomUUID();
    const taken = chat.transaction(() => {
      const found = tickets.take(ticket, auth, "chat", now);
      if (found) attachments.copy(found.attachmentId, newId, auth.user.id, now);
      return found;
    });
    if (!taken) throw new ProblemError("GONE", "The ticket is unknown, used or expired.");
    return reply.code(201).send(attachments.toAttachment(attachments.row(newId)!));
  });
}
