import { randomUUID } from "node:crypto";
import type { AuthContext } from "../auth/authenticate.js";
import { uuidV7 } from "../chat/uuid7.js";
import type { FieldError } from "../problems/problem-error.js";
import { ProblemError } from "../problems/problem-error.js";
import { plainTextOf } from "../util/html.js";
import { SNIPPET_LIMIT, type RecipientType } from "./model.js";
import type { MailRepository, NewRecipient } from "./repository.js";
import { isEncryptedBody, type OutgoingMessageBody } from "./schemas.js";

const invalid = (errors: FieldError[]) => new ProblemError("VALIDATION_FAILED", "The request body is not valid.", { errors });

/** A body's snippet for lists and search; an encrypted body has none. */
export function snippetOf(body: string, isEncrypted: boolean): string {
  return isEncrypted ? "" : Array.from(plainTextOf(body)).slice(0, SNIPPET_LIMIT).join("");
}

/**
 * The people a message goes to: each id a person or a group of the sender's organization,
 * groups expanded to their members (never the sender, unless named directly), and a person
 * named more than once kept only in the strongest field: to, then cc, then bcc.
 */
export function expandRecipients(mail: MailRepository, auth: AuthContext, body: OutgoingMessageBody): NewRecipient[] {
  const errors: FieldError[] = [];
  const chosen = new Map<string, RecipientType>();
  for (const type of ["to", "cc", "bcc"] as const) {
    body[type].forEach((id, index) => {
      const people = mail.isPerson(auth.organization.id, id)
        ? [id]
        : mail.groupMembers(auth.organization.id, id)?.filter((member) => member !== auth.user.id);
      if (!people) {
        errors.push({ pointer: `/${type}/${index}`, detail: "is not a person or group of this organization" });
        return;
      }
      for (const person of people) if (!chosen.has(person)) chosen.set(person, type);
    });
  }
  if (body.to.length === 0) errors.push({ pointer: "/to", detail: "must name at least one recipient" });
  if (errors.length > 0) throw invalid(errors);
  if (chosen.size === 0) throw invalid([{ pointer: "/to", detail: "names only groups without other members" }]);
  return [...chosen].map(([userId, type]) => ({ userId, type }));
}

/** Checks everything a message refers to before anything is written. */
function checkReferences(mail: MailRepository, auth: AuthContext, body: OutgoingMessageBody): void {
  const errors: FieldError[] = [];
  if (body.isEncrypted && !isEncryptedBody(body.body)) {
    errors.push({ pointer: "/body", detail: 'must be the JSON of "iv" (12 bytes) and "ciphertext" in base64 when isEncrypted is true' });
  }
  if (body.parentId && !mail.seen(auth.organization.id, body.parentId, auth.user.id)) {
    errors.push({ pointer: "/parentId", detail: "is not a message of the sender" });
  }
  if (body.draftId) {
    const draft = mail.draftRow(auth.organization.id, body.draftId);
    if (!draft || draft.sender_id !== auth.user.id || draft.status !== "draft") {
      errors.push({ pointer: "/draftId", detail: "is not a draft of the sender" });
    } else if (body.version !== undefined && body.version !== draft.version) {
      // Sending from an older version would drop what was saved since, so it is refused like a save.
      throw new ProblemError("VERSION_CONFLICT", `The draft is at version ${draft.version}.`, { currentVersion: draft.version });
    }
  }
  errors.push(...attachmentErrors(mail, auth, body.attachmentIds, body.draftId));
  if (errors.length > 0) throw invalid(errors);
}

/** A message or draft may carry only its sender's own uploads, each once, in no other message. */
export function attachmentErrors(mail: MailRepository, auth: AuthContext, ids: readonly string[], draftId: string | undefined): FieldError[] {
  const errors: FieldError[] = [];
  ids.forEach((id, index) => {
    const row = mail.attachment(id);
    let detail: string | null = null;
    if (!row || row.organization_id !== auth.organization.id || row.uploader_id !== auth.user.id) detail = "is not an upload of the sender";
    else if (row.message_id !== null && row.message_id !== draftId) detail = "is already in a message";
    else if (ids.indexOf(id) !== index) detail = "is listed twice";
    if (detail) errors.push({ pointer: `/attachmentIds/${index}`, detail });
  });
  return errors;
}

/** A draft's recipients must each be a person or group of the sender's organization; none is required. */
export function draftRecipientErrors(mail: MailRepository, auth: AuthContext, body: Pick<OutgoingMessageBody, "to" | "cc" | "bcc">): FieldError[] {
  const errors: FieldError[] = [];
  for (const type of ["to", "cc", "bcc"] as const) {
    body[type].forEach((id, index) => {
      if (!mail.isPerson(auth.organization.id, id) && mail.groupMembers(auth.organization.id, id) === undefined) {
        errors.push({ pointer: `/${type}/${index}`, detail: "is not a person or group of this organization" });
      }
    });
  }
  return errors;
}

export const invalidBody = invalid;

/**
 * Sends a message (or the draft it names) in one transaction: the message, its recipients, a
 * state for the sender (read) and each recipient (unread), its tags and attachments.
 */
export function sendMessage(mail: MailRepository, auth: AuthContext, body: OutgoingMessageBody, nowMs: number, now: string) {
  checkReferences(mail, auth, body);
  const recipients = expandRecipients(mail, auth, body);
  const subject = body.subject.trim() === "" ? null : body.subject;
  const message = {
    id: body.draftId ?? uuidV7(nowMs),
    organizationId: auth.organization.id,
    senderId: auth.user.id,
    subject,
    body: body.body,
    snippet: snippetOf(body.body, body.isEncrypted),
    status: "sent" as const,
    isEncrypted: body.isEncrypted,
    parentId: body.parentId ?? null,
    createdAt: now,
  };
  mail.transaction(() => {
    if (body.draftId) mail.sendDraft(message);
    else mail.insertMessage(message);
    mail.insertRecipients(message.id, recipients);
    mail.insertState(message.id, auth.user.id, now, true);
    for (const recipient of recipients) mail.insertState(message.id, recipient.userId, now, false);
    mail.setTags(auth.organization.id, message.id, [...new Set(body.tags)], randomUUID);
    mail.attach(message.id, body.attachmentIds);
  });
  return { message, recipients };
}
