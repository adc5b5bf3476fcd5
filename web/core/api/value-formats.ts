import { v7 as uuidv7 } from 'uuid';
import { z } from 'zod';

export const UUID_PATTERN = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
export const TIMESTAMP_PATTERN = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;
export const CALENDAR_DATE_PATTERN = /^\d{4}-\d{2}-\d{2}$/;

export const uuidSchema = z.string().regex(UUID_PATTERN, { message: 'must be a UUID' });
export const timestampSchema = z.string().regex(TIMESTAMP_PATTERN, {
  message: 'must be an RFC 3339 UTC timestamp with milliseconds, e.g. 2026-08-01T14:12:33.879Z',
});
export const calendarDateSchema = z.string().regex(CALENDAR_DATE_PATTERN);

/** Identifiers the client makes itself (message IDs, outbox operations) are time-ordered UUIDs. */
export function newClientId(): string {
  return uuidv7();
}

/** The server's timestamp form: UTC with exactly three fraction digits. */
export function toTimestamp(date: Date): string {
  return date.toISOString();
}

export const PAGE_LIMIT_DEFAULT = 50;
export const PAGE_LIMIT_MAX = 100;

export const pageLimitSchema = z
  .number()
  .int({ message: 'limit must be a whole number' })
  .min(1, { message: 'limit must be at least 1' })
  .max(PAGE_LIMIT_MAX, { message: `limit must be at most ${PAGE_LIMIT_MAX}` });

export const cursorPageInfoSchema = z.object({ nextCursor: z.string().nullable(), hasMore: z.boolean() });
export const offsetPageInfoSchema = z.object({ page: z.number().int(), limit: z.number().int(), total: z.number().int() });

export function cursorPageSchema<T extends z.ZodType>(item: T) {
  return z.object({ items: z.array(item), pageInfo: cursorPageInfoSchema });
}

export function offsetPageSchema<T extends z.ZodType>(item: T) {
  return z.object({ items: z.array(item), pageInfo: offsetPageInfoSchema });
}

/** Query parameters of a cursor page request. */
export function cursorPageParams(cursor: string | null | undefined, limit = PAGE_LIMIT_DEFAULT) {
  const checked = pageLimitSchema.parse(limit);
  return cursor ? { cursor, limit: checked } : { limit: checked };
}
