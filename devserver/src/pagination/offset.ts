import { limitParam, wholeNumberParam } from "./limit.js";

/** `?page=<1..>&limit=<1..100>`; merge into a route's own query schema. */
export const offsetQueryFields = {
  page: wholeNumberParam("page", 1, 1),
  limit: limitParam,
};

export interface OffsetPageInfo {
  page: number;
  limit: number;
  total: number;
}

/** Rows to skip for a page, for `LIMIT ? OFFSET ?`. */
export const offsetOf = (page: number, limit: number): number => (page - 1) * limit;

export function offsetPage<T>(items: T[], page: number, limit: number, total: number): { items: T[]; pageInfo: OffsetPageInfo } {
  return { items, pageInfo: { page, limit, total } };
}
