import { z } from "zod";
import { uuid } from "../chat/schemas.js";
import { offsetQueryFields } from "../pagination/offset.js";

export const MAX_TITLE_LENGTH = 200;

/** A board's scene: any JSON object (the editor's own format, stored as sent). */
const sceneContent = z.record(z.string(), z.unknown(), { error: "must be a JSON object" });

export const boardIdParams = z.object({ id: uuid });

export const listQuery = z.object({
  ...offsetQueryFields,
  search: z
    .string({ error: "must be a string" })
    .max(200, { error: "must be at most 200 characters" })
    .optional()
    .transform((text) => text?.trim() || null),
});

export const createBody = z.strictObject({
  timezone: z.string({ error: "must be a string" }).trim().min(1, { error: "must not be empty" }).max(100, { error: "must be at most 100 characters" }),
  content: sceneContent.optional(),
  title: z.string({ error: "must be a string" }).trim().min(1, { error: "must not be empty" }).max(MAX_TITLE_LENGTH).optional(),
});

export const updateBody = z
  .strictObject({
    title: z
      .string({ error: "must be a string" })
      .trim()
      .min(1, { error: "must not be empty" })
      .max(MAX_TITLE_LENGTH, { error: `must be at most ${MAX_TITLE_LENGTH} characters` })
      .optional(),
    content: sceneContent.optional(),
  })
  .refine((body) => body.title !== undefined || body.content !== undefined, { error: "must name title or content" });

export const thumbnailQuery = z.object({
  v: z.string().regex(/^[0-9]+$/),
  expires: z.coerce.number().int(),
  sig: z.string().min(1).max(200),
});
