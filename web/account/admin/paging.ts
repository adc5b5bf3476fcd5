/**
 * The page to go to when a server-paged list answered an empty page past its end (its last row
 * was deleted): the last page there is; null when the page shown is fine.
 */
export function lastPageWhenPastEnd(page: number, rowsOnPage: number, total: number, limit: number): number | null {
  if (rowsOnPage > 0 || page <= 1) return null;
  const last = Math.max(1, Math.ceil(total / limit));
  return page > last ? last : null;
}
