import { randomUUID } from "node:crypto";
import type { FastifyInstance } from "fastify";
import { type AuthContext, requireSignedIn, signedIn } from "../auth/authenticate.js";
import { signedQuery } from "../drive/schemas.js";
import { readMultipartForm, invalidField } from "../attachments/multipart-form.js";
import type { NotificationFeed } from "../notifications/feed.js";
import { cursorPage, decodeCursor } from "../pagination/cursor.js";
import { parseInput } from "../problems/parse.js";
import { ProblemError } from "../problems/problem-error.js";
import { isoTimestamp } from "../util/clock.js";
import { uuidV7 } from "../chat/uuid7.js";
import { MAIL_ADDRESS_TTL_MS, type MailAttachmentAddresses } from "./attachment-addresses.js";
import { mailNotice } from "./notices.js";
import type { MailAttachmentRow, MailRepository, SeenMessageRow } from "./repository.js";
import { stateOf } from "./repository.js";
import {
  attachmentTicketBody,
  BODY_LIMIT_CHARS,
  draftBody,
  draftChangeBody,
  transferredAttachmentBody,
  encryptionKeyBody,
  listPosition,
  listQuery,
  messageIdParams,
  outgoingMessageBody,
  reminderBody,
  stateBody,
  viewsQuery,
} from "./schemas.js";
import { attachmentErrors, draftRecipientErrors, invalidBody, sendMessage, snippetOf } from "./send.js";
import type { DriveTransferTickets } from "../drive/transfer-tickets.js";
import type { DraftBody } from "./schemas.js";
import type { MailTransferTickets } from "./transfer-tickets.js";

export interface MailRouteDeps {
  mail: MailRepository;
  addresses: MailAttachmentAddresses;
  feed: NotificationFeed;
  tickets: MailTransferTickets;
  driveTickets: DriveTransferTickets;
}

/** The largest mail attachment accepted. */
export const MAIL_ATTACHMENT_LIMIT_BYTES = 10 * 1024 * 1024;

/**
 * Uploads answer an address that keeps working (the year 9999), so an image placed in a body by
 * its address still shows when the message is read later; the signature still covers the id.
 */
export const LASTING_ADDRESS_EXPIRY_MS = Date.UTC(9999, 11, 31, 23, 59, 59);

const notFound = () => new ProblemError("NOT_FOUND", "No such message.");

/** The message if this person has it (sender or recipient); everyone else gets the same 404 as for no message. */
function seenMessage(mail: MailRepository, auth: AuthContext, id: string): SeenMessageRow {
  const row = mail.seen(auth.organization.id, id, auth.user.id);
  if (!row) throw notFound();
  return row;
}

/** The attachment if this person uploaded it or has the message it is in. */
function readableAttachment(mail: MailRepository, auth: AuthContext, id: string): MailAttachmentRow {
  const row = mail.attachment(id);
  const readable =
    row &&
    row.organization_id === auth.organization.id &&
    (row.uploader_id === auth.user.id || (row.message_id !== null && mail.hasStateFor(row.message_id, auth.user.id)));
  if (!row || !readable) throw new ProblemError("NOT_FOUND", "No such attachment.");
  return row;
}

/** Mail: mailboxes, messages and their per-person state, reminders, views, attachments and the message key. */
export async function mailRoutes(app: FastifyInstance, { mail, addresses, feed, tickets, driveTickets }: MailRouteDeps): Promise<void> {
  const ctx = app.devserver;
  const guarded = { onRequest: requireSignedIn };

  const attachmentRecord = (row: MailAttachmentRow, lasting = false) => {
    const expiresAtMs = lasting ? LASTING_ADDRESS_EXPIRY_MS : ctx.clock.now() + MAIL_ADDRESS_TTL_MS;
    return {
      id: row.id,
      messageId: row.message_id,
      fileName: row.file_name,
      fileSize: row.file_size,
      mimeType: row.mime_type,
      createdAt: row.created_at,
      url: `${ctx.publicOrigin(row.organization_id)}/v1/mail/attachments/${row.id}/content?${addresses.query(row.id, expiresAtMs)}`,
      urlExpiresAt: isoTimestamp(expiresAtMs),
    };
  };

  /** Keeps a file as the person's upload (at most 10 MiB); its id. */
  const storeUpload = (auth: AuthContext, file: { bytes: Buffer; fileName: string; mimeType: string }) => {
    if (file.bytes.length > MAIL_ATTACHMENT_LIMIT_BYTES) throw new ProblemError("PAYLOAD_TOO_LARGE", "Mail attachments are at most 10 MiB.");
    const id = randomUUID();
    mail.insertAttachment({
      id,
      organization_id: auth.organization.id,
      uploader_id: auth.user.id,
      file_name: file.fileName,
      mime_type: file.mimeType,
      content: file.bytes,
      created_at: ctx.nowIso(),
    });
    return id;
  };

  app.get("/v1/mail/messages", guarded, async (request) => {
    const auth = signedIn(request);
    const { mailbox, cursor, limit, ...filters } = parseInput(listQuery, request.query, "query");
    const after = cursor ? decodeCursor(cursor, listPosition) : null;
    const rows = mail.page(auth.organization.id, auth.user.id, mailbox, filters, after, limit + 1);
    const page = cursorPage(rows, limit, (row) => ({ createdAt: row.created_at, id: row.id }));
    return { items: page.items.map((row) => mail.summary(row, auth.user.id)), pageInfo: page.pageInfo };
  });

  app.get("/v1/mail/messages/counts", guarded, async (request) => {
    const auth = signedIn(request);
    return mail.counts(auth.organization.id, auth.user.id);
  });

  app.post("/v1/mail/messages", { ...guarded, bodyLimit: BODY_LIMIT_CHARS * 2 }, async (request, reply) => {
    const auth = signedIn(request);
    const body = parseInput(outgoingMessageBody, request.body);
    const { message, recipients } = sendMessage(mail, auth, body, ctx.clock.now(), ctx.nowIso());
    const sent = { ...message, isReply: message.parentId !== null };
    for (const recipient of recipients) {
      if (recipient.userId === auth.user.id) continue;
      const notice = mailNotice(auth, sent);
      feed.notifyWithAlert(auth.organization.id, recipient.userId, notice.event, notice.alert);
    }
    return reply.code(201).send(mail.full(seenMessage(mail, auth, message.id), auth.user.id));
  });

  const checkDraft = (auth: AuthContext, body: DraftBody, draftId: string | undefined) => {
    const errors = [...draftRecipientErrors(mail, auth, body), ...attachmentErrors(mail, auth, body.attachmentIds, draftId)];
    if (errors.length > 0) throw invalidBody(errors);
  };
  const chosenRecipients = (body: DraftBody) =>
    (["to", "cc", "bcc"] as const).flatMap((type) => body[type].map((id) => ({ id, type })));
  const draftContent = (body: DraftBody) => ({
    subject: body.subject.trim() === "" ? null : body.subject,
    body: body.body,
    snippet: snippetOf(body.body, false),
  });

  app.post("/v1/mail/drafts", { ...guarded, bodyLimit: BODY_LIMIT_CHARS * 2 }, async (request, reply) => {
    const auth = signedIn(request);
    const body = parseInput(draftBody, request.body);
    checkDraft(auth, body, undefined);
    const now = ctx.nowIso();
    const id = uuidV7(ctx.clock.now());
    mail.transaction(() => {
      mail.insertMessage({
        id,
        organizationId: auth.organization.id,
        senderId: auth.user.id,
        ...draftContent(body),
        status: "draft",
        isEncrypted: false,
        parentId: null,
        createdAt: now,
      });
      mail.insertState(id, auth.user.id, now, true);
      mail.setDraftRecipients(id, chosenRecipients(body));
      mail.setTags(auth.organization.id, id, [...new Set(body.tags)], randomUUID);
      mail.attach(id, body.attachmentIds);
    });
    return reply.code(201).send(mail.full(seenMessage(mail, auth, id), auth.user.id));
  });

  // A change made from an older version than the stored one is refused, never merged.
  app.patch("/v1/mail/drafts/:id", { ...guarded, bodyLimit: BODY_LIMIT_CHARS * 2 }, async (request) => {
    const auth = signedIn(request);
    const { id } = parseInput(messageIdParams, request.params, "path");
    const { version, ...body } = parseInput(draftChangeBody, request.body);
    mail.transaction(() => {
      const draft = mail.draftRow(auth.organization.id, id);
      if (!draft || draft.sender_id !== auth.user.id || draft.status !== "draft") throw new ProblemError("NOT_FOUND", "No such draft.");
      if (draft.version !== version) {
        throw new ProblemError("VERSION_CONFLICT", `The draft is at version ${draft.version}.`, { currentVersion: draft.version });
      }
      checkDraft(auth, body, id);
      mail.updateDraft(
        { id, organizationId: auth.organization.id, ...draftContent(body), updatedAt: ctx.nowIso() },
        chosenRecipients(body),
        [...new Set(body.tags)],
        body.attachmentIds,
        randomUUID,
      );
    });
    return mail.full(seenMessage(mail, auth, id), auth.user.id);
  });

  // Opening a message is what counts as a view, for recipients.
  app.get("/v1/mail/messages/:id", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = parseInput(messageIdParams, request.params, "path");
    const row = seenMessage(mail, auth, id);
    if (row.status === "sent" && row.sender_id !== auth.user.id && mail.isRecipient(id, auth.user.id)) {
      mail.recordView(randomUUID(), id, auth.user.id, ctx.nowIso());
    }
    return mail.full(row, auth.user.id);
  });

  app.delete("/v1/mail/messages/:id", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = parseInput(messageIdParams, request.params, "path");
    seenMessage(mail, auth, id);
    mail.updateState(id, auth.user.id, { deleted: true });
    return reply.code(204).send();
  });

  // Archiving a message from the trash restores it: into the archive.
  app.patch("/v1/mail/messages/:id/state", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = parseInput(messageIdParams, request.params, "path");
    const change = parseInput(stateBody, request.body);
    seenMessage(mail, auth, id);
    mail.updateState(id, auth.user.id, change.archived === true ? { archived: true, deleted: false } : change);
    return stateOf(seenMessage(mail, auth, id));
  });

  app.get("/v1/mail/messages/:id/views", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = parseInput(messageIdParams, request.params, "path");
    const { cursor, limit } = parseInput(viewsQuery, request.query, "query");
    const row = seenMessage(mail, auth, id);
    const after = cursor ? decodeCursor(cursor, listPosition) : null;
    const rows = mail.views(id, row.sender_id === auth.user.id, after, limit + 1);
    const page = cursorPage(rows, limit, (view) => ({ createdAt: view.first_viewed_at, id: view.id }));
    return {
      items: page.items.map((view) => ({
        id: view.id,
        user: { id: view.user_id, fullName: view.full_name, avatarUrl: view.avatar_url },
        firstViewedAt: view.first_viewed_at,
        lastViewedAt: view.last_viewed_at,
      })),
      pageInfo: page.pageInfo,
    };
  });

  app.put("/v1/mail/messages/:id/reminder", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = parseInput(messageIdParams, request.params, "path");
    const reminder = parseInput(reminderBody, request.body);
    seenMessage(mail, auth, id);
    mail.setReminder(id, auth.user.id, reminder);
    return reminder;
  });

  app.delete("/v1/mail/messages/:id/reminder", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = parseInput(messageIdParams, request.params, "path");
    seenMessage(mail, auth, id);
    mail.setReminder(id, auth.user.id, null);
    return reply.code(204).send();
  });

  app.post("/v1/mail/attachments", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { files } = await readMultipartForm(request, ["file"]);
    const file = files.get("file");
    if (!file) throw invalidField("/file", "is required");
    const id = storeUpload(auth, file);
    return reply.code(201).send(attachmentRecord(mail.attachment(id)!, true));
  });

  // A drive file of the person's own, by a ticket for mail, becomes their upload.
  app.post("/v1/mail/transferred-attachments", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { ticket } = parseInput(transferredAttachmentBody, request.body);
    const id = mail.transaction(() => {
      const file = driveTickets.takeFile(ticket, auth, "mail", ctx.nowIso());
      if (!file) throw new ProblemError("GONE", "The ticket is unknown, used or expired.");
      return storeUpload(auth, file);
    });
    return reply.code(201).send(attachmentRecord(mail.attachment(id)!, true));
  });

  app.get("/v1/mail/attachments/:id/url", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = parseInput(messageIdParams, request.params, "path");
    const { url, urlExpiresAt } = attachmentRecord(readableAttachment(mail, auth, id));
    return { url, expiresAt: urlExpiresAt };
  });

  // Anyone who may read the attachment may keep a copy in their own drive.
  app.post("/v1/mail/attachments/:id/transfer-tickets", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = parseInput(messageIdParams, request.params, "path");
    const { destination } = parseInput(attachmentTicketBody, request.body ?? {});
    readableAttachment(mail, auth, id);
    return reply.code(201).send(tickets.issue(auth, id, destination, ctx.clock.now()));
  });

  // The signature is the permission; the bytes are always saved, never shown as a page of this origin.
  app.get("/v1/mail/attachments/:id/content", async (request, reply) => {
    const { id } = parseInput(messageIdParams, request.params, "path");
    const { expires, sig } = parseInput(signedQuery, request.query, "query");
    const row = mail.attachment(id);
    const valid = row && row.organization_id === request.organization?.id && addresses.signatureMatches(id, expires, sig);
    if (!row || !valid) throw new ProblemError("NOT_FOUND", "No such attachment.");
    if (expires <= ctx.clock.now()) throw new ProblemError("GONE", "This address has expired; ask for a new one.");
    return reply
      .header("content-type", row.mime_type)
      .header("content-disposition", `attachment; filename*=UTF-8''${encodeURIComponent(row.file_name)}`)
      .header("x-content-type-options", "nosniff")
      .header("content-security-policy", "default-src 'none'; sandbox")
      .header("cache-control", "private, no-cache")
      .send(mail.attachmentBytes(id));
  });

  app.get("/v1/me/encryption-key", guarded, async (request) => {
    const auth = signedIn(request);
    return { encryptionPublicKey: mail.encryptionKey(auth.organization.id, auth.user.id) };
  });

  app.put("/v1/me/encryption-key", guarded, async (request) => {
    const auth = signedIn(request);
    const { encryptionPublicKey } = parseInput(encryptionKeyBody, request.body);
    mail.setEncryptionKey(auth.organization.id, auth.user.id, encryptionPublicKey, ctx.nowIso());
    return { encryptionPublicKey };
  });

  app.delete("/v1/me/encryption-key", guarded, async (request, reply) => {
    const auth = signedIn(request);
    mail.deleteEncryptionKey(auth.organization.id, auth.user.id);
    return reply.code(204).send();
  });
}
