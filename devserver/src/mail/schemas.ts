import { z } from "zod";
import { uuid } from "../chat/schemas.js";
import { cursorQueryFields } from "../pagination/cursor.js";
import { wholeNumberParam } from "../pagination/limit.js";
import { MAILBOXES, REMIND_REPEATS } from "./model.js";

export const messageIdParams = z.object({ id: uuid });

const STRICT_BASE64 = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;

/** The bytes of a strictly written base64 text, or null. */
export function strictBase64(text: string): Buffer | null {
  return STRICT_BASE64.test(text) ? Buffer.from(text, "base64") : null;
}

const calendarDate = z
  .string()
  .regex(/^\d{4}-\d{2}-\d{2}$/, { error: "must be a calendar date YYYY-MM-DD" })
  .refine((text) => !Number.isNaN(Date.parse(`${text}T00:00:00.000Z`)), { error: "must be a calendar date YYYY-MM-DD" });

const idList = (name: string) =>
  z
    .string()
    .transform((text) => text.split(",").map((part) => part.trim()).filter((part) => part !== ""))
    .pipe(z.array(uuid).max(100, { error: `${name} may name at most 100 ids` }));

const choice = z.enum(["true", "false"], { error: 'must be "true" or "false"' }).transform((value) => value === "true");

const isTimeZone = (zone: string) => {
  try {
    new Intl.DateTimeFormat("en", { timeZone: zone });
    return true;
  } catch {
    return false;
  }
};

const timeZone = z.string().min(1).max(100).refine(isTimeZone, { error: "must be an IANA time zone" });

export const listQuery = z.object({
  mailbox: z.enum(MAILBOXES, { error: "must be one of inbox, draft, sent, archived, deleted" }).default("inbox"),
  ...cursorQueryFields,
  limit: wholeNumberParam("limit", 20, 1, 100),
  dateFrom: calendarDate.optional(),
  dateTo: calendarDate.optional(),
  /** The person's time zone: the date bounds are days there. */
  timezone: timeZone.optional(),
  senderIds: idList("senderIds").optional(),
  recipientIds: idList("recipientIds").optional(),
  tagIds: idList("tagIds").optional(),
  read: choice.optional(),
  bookmarked: choice.optional(),
  hasReminder: choice.optional(),
  search: z
    .string()
    .max(200, { error: "search must be at most 200 characters" })
    .transform((text) => text.trim())
    .optional(),
});

export const listPosition = z.object({ createdAt: z.string(), id: z.string() });

export const viewsQuery = z.object({ ...cursorQueryFields, limit: wholeNumberParam("limit", 100, 1, 100) });

export const stateBody = z
  .strictObject({ read: z.boolean().optional(), bookmarked: z.boolean().optional(), archived: z.boolean().optional() })
  .refine((body) => Object.keys(body).length === 1, { error: "must hold exactly one of read, bookmarked, archived" });

export const reminderBody = z.strictObject({
  remindAt: z
    .string()
    .refine((text) => /^\d{4}-\d{2}-\d{2}T/.test(text) && !Number.isNaN(Date.parse(text)), { error: "must be an ISO date-time" })
    .transform((text) => new Date(text).toISOString()),
  remindRepeat: z.enum(REMIND_REPEATS, { error: 'must be null, "half-day", "daily" or "weekend"' }).nullable(),
  notifyBeforeMinutes: z
    .number({ error: "must be a whole number from 0 to 4320" })
    .int({ error: "must be a whole number from 0 to 4320" })
    .min(0, { error: "must be a whole number from 0 to 4320" })
    .max(4320, { error: "must be a whole number from 0 to 4320" }),
  timezone: timeZone,
});

const recipientList = z.array(uuid).max(500, { error: "may name at most 500 recipients" });

/** The largest body a message may carry (an encrypted 2 MiB body is about 2.7 MiB of base64). */
export const BODY_LIMIT_CHARS = 6 * 1024 * 1024;

const draftVersion = z.number({ error: "must be the draft's version" }).int({ error: "must be the draft's version" }).min(1, { error: "must be the draft's version" });

export const outgoingMessageBody = z.strictObject({
  draftId: uuid.optional(),
  /** With `draftId`: the version the send was made from; an older one is refused like a draft change. */
  version: draftVersion.optional(),
  subject: z.string().max(998, { error: "must be at most 998 characters" }),
  body: z.string().max(BODY_LIMIT_CHARS, { error: "is too long" }),
  to: recipientList,
  cc: recipientList.default([]),
  bcc: recipientList.default([]),
  tags: z
    .array(z.string().transform((name) => name.trim()).pipe(z.string().min(1, { error: "must not be blank" }).max(50, { error: "must be at most 50 characters" })))
    .max(20, { error: "may hold at most 20 tags" })
    .default([]),
  attachmentIds: z.array(uuid).max(10, { error: "may hold at most 10 attachments" }).default([]),
  parentId: uuid.optional(),
  isEncrypted: z.boolean().default(false),
});
export type OutgoingMessageBody = z.output<typeof outgoingMessageBody>;

/** A draft: what a message holds, without a parent, encryption or a draft to send. */
export const draftBody = outgoingMessageBody.omit({ draftId: true, version: true, parentId: true, isEncrypted: true }).extend({ to: recipientList.default([]) });
export type DraftBody = z.output<typeof draftBody>;

/** A draft's change names the version it was made from. */
export const draftChangeBody = draftBody.extend({ version: draftVersion });

export const transferredAttachmentBody = z.strictObject({ ticket: z.string().min(1).max(200) });

const templateText = (max: number) =>
  z
    .string()
    .max(max, { error: `must be at most ${max} characters` })
    .nullable()
    .optional()
    .transform((text) => (text == null || text.trim() === "" ? null : text.trim()));

/** A template: a trimmed title, an optional category and description, and HTML content. */
export const templateBody = z.strictObject({
  title: z
    .string()
    .transform((text) => text.trim())
    .pipe(z.string().min(1, { error: "must not be blank" }).max(200, { error: "must be at most 200 characters" })),
  category: templateText(100),
  description: templateText(500),
  content: z.string().min(1, { error: "must not be empty" }).max(BODY_LIMIT_CHARS, { error: "is too long" }),
});

export const templateListQuery = z.object({ limit: wholeNumberParam("limit", 100, 1, 100) });

/**
 * An encrypted body: the JSON text of exactly `iv` (base64 of 12 bytes) and `ciphertext` (base64
 * of at least the 16-byte tag). The server keeps it as sent and never reads the plain text.
 */
export function isEncryptedBody(text: string): boolean {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return false;
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) return false;
  const keys = Object.keys(value);
  if (keys.length !== 2 || !keys.includes("iv") || !keys.includes("ciphertext")) return false;
  const { iv, ciphertext } = value as Record<string, unknown>;
  if (typeof iv !== "string" || typeof ciphertext !== "string") return false;
  return strictBase64(iv)?.length === 12 && (strictBase64(ciphertext)?.length ?? 0) >= 16;
}

export const encryptionKeyBody = z.strictObject({
  encryptionPublicKey: z
    .string({ error: "must be the base64 text of a 32-byte key" })
    .transform((text) => text.trim())
    .refine((text) => strictBase64(text)?.length === 32, { error: "must be the base64 text of a 32-byte key" }),
});

/** A mail attachment goes only to the person's drive. */
export const attachmentTicketBody = z.strictObject({
  destination: z.enum(["drive"], { error: 'must be "drive"' }).default("drive"),
});
