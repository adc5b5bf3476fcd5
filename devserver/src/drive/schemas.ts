import { z } from "zod";
import { uuid } from "../chat/schemas.js";
import { limitParam } from "../pagination/limit.js";
import { offsetQueryFields } from "../pagination/offset.js";

export const MAX_NAME_LENGTH = 255;

/** A folder or file name: trimmed, not blank, one path segment. */
export const nodeName = z
  .string({ error: "must be a string" })
  .trim()
  .min(1, { error: "must not be empty" })
  .max(MAX_NAME_LENGTH, { error: `must be at most ${MAX_NAME_LENGTH} characters` })
  .refine((name) => !/[/\\\u0000-\u001f\u007f]/.test(name), { error: "must not contain /, \\ or control characters" })
  .refine((name) => name !== "." && name !== "..", { error: 'must not be "." or ".."' });

/** `null` or absent is the root. */
const parentId = uuid.nullable().optional();

const trimmedText = (max: number) =>
  z
    .string({ error: "must be a string" })
    .max(max, { error: `must be at most ${max} characters` })
    .transform((text) => text.trim());

export const nodeIdParams = z.object({ id: uuid });

export const listQuery = z.object({
  ...offsetQueryFields,
  parentId: uuid.optional(),
  search: trimmedText(200)
    .optional()
    .transform((text) => text || null),
});

export const folderSearchQuery = z.object({
  q: trimmedText(200).refine((text) => text !== "", { error: "must not be empty" }),
  limit: limitParam,
});

export const createFolderBody = z.strictObject({ parentId, name: nodeName });

export const uploadFields = z.strictObject({ parentId: uuid.optional() });

export const updateBody = z
  .strictObject({ name: nodeName.optional(), parentId })
  .refine((body) => body.name !== undefined || body.parentId !== undefined, { error: "must carry name or parentId" });

export const ticketBody = z.strictObject({
  destination: z.enum(["chat", "mail"], { error: 'must be "chat" or "mail"' }),
});

export const MAX_TRANSFERRED_FILES = 50;

export const transferredFilesBody = z.strictObject({
  parentId,
  files: z
    .array(z.strictObject({ ticket: z.string({ error: "must be a string" }).min(1).max(200), name: nodeName }), {
      error: "must be a list",
    })
    .min(1, { error: "must not be empty" })
    .max(MAX_TRANSFERRED_FILES, { error: `must have at most ${MAX_TRANSFERRED_FILES} entries` }),
});

export const fileParams = z.object({ id: uuid, variant: z.enum(["download", "preview"]) });

export const signedQuery = z.object({
  expires: z.string().regex(/^\d{1,15}$/).transform(Number),
  sig: z.string().min(1).max(200),
});

export const shareLinkParams = z.object({ token: z.string().min(1).max(200) });
