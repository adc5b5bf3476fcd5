import { z } from "zod";
import { uuid } from "../chat/schemas.js";
import type { AttachmentCategory } from "./model.js";

export const attachmentIdParams = z.object({ id: uuid });
export const variantParams = z.object({ id: uuid, variant: z.enum(["content", "thumbnail"]) });
export const signatureQuery = z.object({ sig: z.string().min(1).max(200) });
export const ticketBody = z.strictObject({
  destination: z.enum(["drive", "chat"], { error: 'must be "drive" or "chat"' }).default("drive"),
});
export const transferredBody = z.strictObject({ ticket: z.string().min(1).max(200) });

const decimal = z
  .string()
  .regex(/^\d{1,12}$/, { error: "must be a non-negative whole number" })
  .transform(Number);

/** The text fields of an upload, each as the multipart form carries it (all optional). */
export const uploadFields = z.strictObject({
  category: z.enum(["image", "video", "audio", "voice", "file"], { error: "must be a known category" }).optional(),
  width: decimal.optional(),
  height: decimal.optional(),
  durationMs: decimal.optional(),
  waveform: z.string().max(200, { error: "must be at most 200 characters" }).optional(),
  blurhash: z.string().min(6).max(100, { error: "must be at most 100 characters" }).optional(),
  originalSizeBytes: decimal.optional(),
  compressed: z.enum(["true", "false"], { error: 'must be "true" or "false"' }).transform((v) => v === "true").optional(),
  metadata: z
    .string()
    .max(4000, { error: "must be at most 4000 characters" })
    .transform((text, ctx) => {
      try {
        const value: unknown = JSON.parse(text);
        if (value !== null && typeof value === "object" && !Array.isArray(value)) return value as Record<string, unknown>;
      } catch {
        // reported below
      }
      ctx.addIssue({ code: "custom", message: "must be a JSON object" });
      return z.NEVER;
    })
    .optional(),
});

/** How a file is shown when the uploader named no category. */
export function categoryOfMime(mimeType: string): AttachmentCategory {
  const type = mimeType.split(";")[0]!.trim().toLowerCase();
  if (type.startsWith("image/")) return "image";
  if (type.startsWith("video/")) return "video";
  if (type.startsWith("audio/")) return "audio";
  return "file";
}
