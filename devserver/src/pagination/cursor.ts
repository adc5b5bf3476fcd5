import { z } from "zod";
import { ProblemError } from "../problems/problem-error.js";
import { limitParam } from "./limit.js";

/** `?cursor=<opaque>&limit=<1..100>`; merge into a route's own query schema. */
export const cursorQueryFields = {
  cursor: z.string({ error: "cursor must be a string" }).min(1, { error: "cursor must not be empty" }).optional(),
  limit: limitParam,
};

export interface CursorPageInfo {
  nextCursor: string | null;
  hasMore: boolean;
}

/** Cursors are opaque to the client: base64url JSON of the position of the last item sent. */
export function encodeCursor(position: unknown): string {
  return Buffer.from(JSON.stringify(position)).toString("base64url");
}

export function decodeCursor<S extends z.ZodType>(cursor: string, schema: S): z.output<S> {
  let position: unknown;
  try {
    position = JSON.parse(Buffer.from(cursor, "base64url").toString("utf8"));
  } catch {
    position = undefined;
  }
  const result = schema.safeParse(position);
  if (!result.success) {
    throw new ProblemError("VALIDATION_FAILED", "The query is not valid.", {
      errors: [{ pointer: "/cursor", detail: "cursor is not one this server handed out" }],
    });
  }
  return result.data;
}

/**
 * Builds a page from up to `limit + 1` rows fetched after the cursor position: the extra row
 * only tells whether more follow and is not sent.
 */
export function cursorPage<T>(
  rows: readonly T[],
  limit: number,
  positionOf: (item: T) => unknown,
): { items: T[]; pageInfo: CursorPageInfo } {
  const hasMore = rows.length > limit;
  const items = rows.slice(0, limit);
  const last = items[items.length - 1];
  return {
    items,
    pageInfo: { nextCursor: hasMore && last !== undefined ? encodeCursor(positionOf(last)) : null, hasMore },
  };
}
