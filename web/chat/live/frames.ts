import { z } from 'zod';
import { messageSchema } from '../model';

export const LIVE_LIMITS = {
  maxPayloadBytes: 16_384,
  maxFramesPerSecond: 20,
  maxSocketsPerUser: 8,
  heartbeatIntervalMs: 30_000,
  presenceExpiryMs: 75_000,
} as const;

/**
 * The largest frame the client reads from the server. `maxPayloadBytes` bounds what a client
 * sends; the server's own frames carry whole messages: a body of up to 20,000 characters (three
 * bytes each at most in UTF-8, six when JSON escapes them) plus the quoted message's summary
 * with its own body, so a valid message always fits in this bound.
 */
export const MAX_SERVER_FRAME_BYTES = 512 * 1024;

const id = z.string().min(1);
const presenceStatus = z.enum(['online', 'away', 'offline']);
const frame = <E extends string, D extends z.ZodType>(event: E, data: D) => z.object({ event: z.literal(event), data });

const CALL_EVENTS = [
  'liveRoomStarted',
  'liveRoomEnded',
  'liveRoomParticipantJoined',
  'liveRoomParticipantLeft',
  'liveRoomParticipantRemoved',
  'liveRoomParticipantMuted',
  'liveRoomSuperseded',
  'ringStarted',
  'ringCancelled',
  'ringProgress',
] as const;

export const serverFrameSchema = z.discriminatedUnion('event', [
  frame('newMessage', messageSchema),
  frame('messageUpdated', messageSchema.partial().extend({ id, conversationId: id })),
  frame('messageDeleted', z.object({ id, conversationId: id, deletedAt: z.string() })),
  frame('reactionChanged', z.object({ messageId: id, conversationId: id, userId: id, emoji: z.string().min(1).max(64).nullable() })),
  frame('messagePinned', z.object({ conversationId: id, messageId: id, pinned: z.boolean() })),
  frame('chatSettingsUpdated', z.object({ dndEnabled: z.boolean(), dndUntil: z.string().nullable() })),
  frame('messageRead', z.object({ conversationId: id, userId: id, lastReadMessageId: id })),
  frame('memberAdded', z.object({ conversationId: id, userId: id, role: z.enum(['admin', 'member']) })),
  frame('memberRemoved', z.object({ conversationId: id, userId: id })),
  frame(
    'conversationUpdated',
    z.object({
      id,
      name: z.string().nullable().optional(),
      description: z.string().nullable().optional(),
      avatarUrl: z.string().nullable().optional(),
      colorIndex: z.number().int().nullable().optional(),
    }),
  ),
  frame('conversationDeleted', z.object({ id, deletedAt: z.string() })),
  frame('userTyping', z.object({ conversationId: id, userId: id })),
  frame('presenceUpdate', z.object({ userId: id, status: presenceStatus })),
  frame('pong', z.object({ serverTime: z.string() })),
  frame(
    'error',
    z.object({
      code: z.enum(['MALFORMED_FRAME', 'VALIDATION_FAILED', 'FORBIDDEN', 'RATE_LIMITED', 'NOT_FOUND']),
      detail: z.string(),
      frame: z.string().optional(),
    }),
  ),
  ...CALL_EVENTS.map((event) => frame(event, z.record(z.string(), z.unknown()))),
]);
export type ServerFrame = z.infer<typeof serverFrameSchema>;

/**
 * Reads one text frame from the server: too large, not JSON, of an unknown event or of the
 * wrong shape all give null, and the frame is dropped.
 */
export function parseServerFrame(raw: unknown): ServerFrame | null {
  if (typeof raw !== 'string') return null;
  if (raw.length > MAX_SERVER_FRAME_BYTES || new TextEncoder().encode(raw).length > MAX_SERVER_FRAME_BYTES) return null;
  let json: unknown;
  try {
    json = JSON.parse(raw);
  } catch {
    return null;
  }
  const parsed = serverFrameSchema.safeParse(json);
  return parsed.success ? parsed.data : null;
}

export type ClientFrame =
  | { event: 'join' | 'leave' | 'typing'; data: { conversationId: string } }
  | { event: 'presence'; data: { status: 'online' | 'away' | 'offline' } }
  | { event: 'ping' };
