import { z } from "zod";
import { cursorQueryFields } from "../pagination/cursor.js";
import { limitParam } from "../pagination/limit.js";

export const UUID_PATTERN = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
export const uuid = z.string({ error: "must be a UUID" }).regex(UUID_PATTERN, { error: "must be a UUID" });

/** Message bodies are HTML that clients sanitize before display; the server only bounds their size. */
export const MAX_CONTENT_LENGTH = 20_000;
const content = z
  .string({ error: "must be a string" })
  .max(MAX_CONTENT_LENGTH, { error: `must be at most ${MAX_CONTENT_LENGTH} characters` });

export const conversationIdParams = z.object({ id: uuid });
export const messageIdParams = z.object({ id: uuid });
export const pinParams = z.object({ id: uuid, messageId: uuid });

export const conversationListQuery = z.object(cursorQueryFields);
export const listLimitQuery = z.object({ limit: limitParam });

export const messagesQuery = z
  .object({
    cursor: uuid.optional(),
    direction: z.enum(["before", "after"], { error: 'must be "before" or "after"' }).optional(),
    around: uuid.optional(),
    limit: limitParam,
  })
  .refine((query) => !(query.around && query.cursor), {
    error: "around and cursor cannot be used together",
    path: ["around"],
  });

export const sendMessageBody = z
  .strictObject({
    id: uuid.optional(),
    content,
    replyToId: uuid.nullable().optional(),
    attachmentIds: z.array(uuid, { error: "must be an array of UUIDs" }).max(20).optional(),
  })
  .refine((body) => body.content.trim() !== "" || (body.attachmentIds ?? []).length > 0, {
    error: "must not be empty",
    path: ["content"],
  });

export const editMessageBody = z
  .strictObject({ content })
  .refine((body) => body.content.trim() !== "", { error: "must not be empty", path: ["content"] });

export const EMOJI_MAX = 64;
export const emoji = z.string({ error: "must be a string" }).min(1, { error: "must not be empty" }).max(EMOJI_MAX, {
  error: `must be at most ${EMOJI_MAX} characters`,
});
export const reactionBody = z.strictObject({ emoji });
export const removeReactionQuery = z.object({ expected: emoji.optional() });

/** One change of the person's own membership at a time, as the client sends them. */
export const membershipStateBody = z.union(
  [
    z.strictObject({ lastReadMessageId: uuid }),
    z.strictObject({ isArchived: z.boolean({ error: "must be a boolean" }) }),
    z.strictObject({
      mutedUntil: z.iso.datetime({ offset: true, error: "must be an RFC 3339 timestamp" }).nullable(),
      notificationLevel: z.enum(["all", "mentions", "none"], { error: 'must be "all", "mentions" or "none"' }).optional(),
    }),
  ],
  { error: "must be one of {lastReadMessageId}, {isArchived} or {mutedUntil, notificationLevel?}" },
);
