import { z } from "zod";

const cursor = z.string().regex(/^(0|[1-9][0-9]*)$/);

/** What a client may send on the stream; strict, so a stray key makes the frame malformed. */
export const clientFrameSchema = z.discriminatedUnion("type", [
  z.strictObject({ schemaVersion: z.literal(1), type: z.literal("resume"), cursor }),
  z.strictObject({ schemaVersion: z.literal(1), type: z.literal("ack"), cursor }),
  z.strictObject({
    schemaVersion: z.literal(1),
    type: z.literal("ping"),
    nonce: z.string().min(1).max(128).regex(/^[^\u0000-\u001f\u007f]*$/),
  }),
]);

export type ClientFrame = z.infer<typeof clientFrameSchema>;

export const CLOSE_MALFORMED_FRAME = 4002;
export const MALFORMED_FRAME_REASON = "Malformed notification stream frame";

export function readClientFrame(text: string): ClientFrame | null {
  try {
    const parsed = clientFrameSchema.safeParse(JSON.parse(text));
    return parsed.success ? parsed.data : null;
  } catch {
    return null;
  }
}
