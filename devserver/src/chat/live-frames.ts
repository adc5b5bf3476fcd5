import { z } from "zod";
import { uuid } from "./schemas.js";

/** Limits the client and the server share. */
export const LIVE_LIMITS = {
  maxPayloadBytes: 16_384,
  maxFramesPerSecond: 20,
  maxSocketsPerUser: 8,
  heartbeatIntervalMs: 30_000,
  presenceExpiryMs: 75_000,
} as const;

const presenceStatus = z.enum(["online", "away", "offline"]);

/** Every frame a client may send; anything else is answered with an `error` frame. */
export const clientFrame = z.discriminatedUnion("event", [
  z.strictObject({ event: z.literal("join"), data: z.strictObject({ conversationId: uuid }) }),
  z.strictObject({ event: z.literal("leave"), data: z.strictObject({ conversationId: uuid }) }),
  z.strictObject({ event: z.literal("typing"), data: z.strictObject({ conversationId: uuid }) }),
  z.strictObject({ event: z.literal("presence"), data: z.strictObject({ status: presenceStatus }) }),
  z.strictObject({ event: z.literal("ping"), data: z.strictObject({}).optional() }),
]);
export type ClientFrame = z.infer<typeof clientFrame>;

export type LiveErrorCode = "MALFORMED_FRAME" | "VALIDATION_FAILED" | "FORBIDDEN" | "RATE_LIMITED" | "NOT_FOUND";

export type ServerFrame = { event: string; data: object };

export function errorFrame(code: LiveErrorCode, detail: string, frame?: string): ServerFrame {
  return { event: "error", data: frame === undefined ? { code, detail } : { code, detail, frame } };
}

export type FrameReading = { ok: true; frame: ClientFrame } | { ok: false; error: ServerFrame };

/** Reads one raw text frame: size first, then JSON, then the schema. */
export function readClientFrame(raw: string): FrameReading {
  if (Buffer.byteLength(raw, "utf8") > LIVE_LIMITS.maxPayloadBytes) {
    return { ok: false, error: errorFrame("MALFORMED_FRAME", `Frames are limited to ${LIVE_LIMITS.maxPayloadBytes} bytes.`) };
  }
  let parsed: unknown;
  try {
    parsed = JSON.parse(raw);
  } catch {
    return { ok: false, error: errorFrame("MALFORMED_FRAME", "The frame is not JSON.") };
  }
  const event = typeof parsed === "object" && parsed !== null ? (parsed as { event?: unknown }).event : undefined;
  const result = clientFrame.safeParse(parsed);
  if (!result.success) {
    return {
      ok: false,
      error: errorFrame(
        "VALIDATION_FAILED",
        "The frame does not match any client event.",
        typeof event === "string" ? event.slice(0, 64) : undefined,
      ),
    };
  }
  return { ok: true, frame: result.data };
}
