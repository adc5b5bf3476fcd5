import { z } from 'zod';
import { eventActionSchema, notificationTargetSchema, previewSchema } from '../ipc/notification-model';
import { textSchema, timestampSchema, uuidSchema } from '../ipc/values';
import { isCursor } from './cursor';

export const cursorSchema = z.string().refine(isCursor, { message: 'must be a decimal monotonic cursor' });

const ORDINARY_KINDS = [
  'mail.message.received',
  'mail.reply.received',
  'mail.reminder.due',
  'calendar.event.shared',
  'chat.message.received',
  'chat.message.mentioned',
  'chat.thread.replied',
  'chat.group.invited',
  'chat.call.missed',
  'management.notice.created',
] as const;

const eventBase = {
  eventId: uuidSchema,
  alertId: uuidSchema.optional(),
  occurredAt: timestampSchema,
  target: notificationTargetSchema,
  preview: previewSchema,
  actions: z.array(eventActionSchema).max(5),
};

export const notificationEventSchema = z.union([
  z.strictObject({ ...eventBase, kind: z.enum(ORDINARY_KINDS) }),
  z.strictObject({ ...eventBase, kind: z.literal('chat.call.rang'), expiresAt: timestampSchema }),
]);
export type NotificationEvent = z.infer<typeof notificationEventSchema>;

const s = z.literal(1);
const ids = z.array(uuidSchema).min(1).max(10000);

export const serverFrameSchema = z.discriminatedUnion('type', [
  z.strictObject({ schemaVersion: s, type: z.literal('hello'), currentCursor: cursorSchema, oldestRetainedCursor: cursorSchema }),
  z.strictObject({ schemaVersion: s, type: z.literal('event'), cursor: cursorSchema, event: notificationEventSchema }),
  z.strictObject({ schemaVersion: s, type: z.literal('live-event'), event: notificationEventSchema }),
  z.strictObject({ schemaVersion: s, type: z.literal('alert-read'), cursor: cursorSchema, alertIds: ids }),
  z.strictObject({ schemaVersion: s, type: z.literal('notifications-removed'), cursor: cursorSchema, eventIds: ids }),
  z.strictObject({ schemaVersion: s, type: z.literal('resync-required') }),
  z.strictObject({ schemaVersion: s, type: z.literal('pong'), nonce: textSchema(128) }),
]);
export type ServerFrame = z.infer<typeof serverFrameSchema>;

export function parseServerFrame(text: unknown): ServerFrame | null {
  if (typeof text !== 'string') return null;
  try {
    const parsed = serverFrameSchema.safeParse(JSON.parse(text));
    return parsed.success ? parsed.data : null;
  } catch {
    return null;
  }
}

/** What the engine is handed for each event. */
export interface AcceptInput {
  organizationId: string;
  cursor: string;
  event: NotificationEvent;
  presentation: 'silent' | 'live';
  delivery?: 'online-only';
}

export interface AcceptResult {
  accepted: boolean;
  duplicate: boolean;
  ackCursor: string;
}
