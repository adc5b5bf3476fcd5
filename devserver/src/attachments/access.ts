import type { AuthContext } from "../auth/authenticate.js";
import type { ChatRepository } from "../chat/repository.js";
import { ProblemError } from "../problems/problem-error.js";
import type { AttachmentRepository, AttachmentRow } from "./repository.js";

/**
 * The attachment if the person may see it: their own upload, or one in a message of a
 * conversation they belong to. Others get the same 404 as for an id that does not exist.
 */
export function readableAttachment(
  attachments: AttachmentRepository,
  chat: ChatRepository,
  auth: AuthContext,
  id: string,
): AttachmentRow {
  const row = attachments.row(id);
  const visible =
    row &&
    row.organization_id === auth.organization.id &&
    (row.uploader_id === auth.user.id || memberOfMessage(chat, row.message_id, auth.user.id));
  if (!row || !visible) throw new ProblemError("NOT_FOUND", "No such attachment.");
  return row;
}

function memberOfMessage(chat: ChatRepository, messageId: string | null, userId: string): boolean {
  const message = messageId ? chat.message(messageId) : undefined;
  return message !== undefined && chat.membershipRole(message.conversationId, userId) !== null;
}

/**
 * Checks the ids a message is about to carry: each is the sender's own upload, in their
 * organization, not yet in a message, and listed once.
 */
export function requireAttachable(attachments: AttachmentRepository, auth: AuthContext, ids: readonly string[]): void {
  const errors = ids.flatMap((id, index) => {
    const row = attachments.row(id);
    const own = row && row.organization_id === auth.organization.id && row.uploader_id === auth.user.id;
    let detail: string | null = null;
    if (!own) detail = "is not an upload of the sender";
    else if (row.message_id !== null) detail = "is already in a message";
    else if (ids.indexOf(id) !== index) detail = "is listed twice";
    return detail ? [{ pointer: `/attachmentIds/${index}`, detail }] : [];
  });
  if (errors.length > 0) throw new ProblemError("VALIDATION_FAILED", "The request body is not valid.", { errors });
}
