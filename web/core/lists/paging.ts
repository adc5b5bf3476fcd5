import { foldForSearch } from '../format/search-text';

/** Rows per page of every client-side list (API keys, users, groups, group members). */
export const LIST_PAGE_SIZE = 10;

export interface ListPage<T> {
  /** The rows of the page shown. */
  rows: T[];
  /** The page shown: the requested one clamped to 1…pages. */
  page: number;
  /** At least 1, also for an empty list. */
  pages: number;
}

/** The page of `rows` to show for a requested page number (which may be out of range after a search or a delete). */
export function pageOf<T>(rows: readonly T[], requested: number, size = LIST_PAGE_SIZE): ListPage<T> {
  const pages = Math.max(1, Math.ceil(rows.length / size));
  const page = Math.min(Math.max(1, Number.isFinite(requested) ? Math.trunc(requested) : 1), pages);
  return { rows: rows.slice((page - 1) * size, page * size), page, pages };
}

/** One entry of the pager's number strip: a page to go to, or an ellipsis standing for skipped pages. */
export type PagerItem = { kind: 'page'; page: number } | { kind: 'gap'; key: string };

/**
 * The pager's numbers: the first and last page and those within one of the current page; the
 * pages two away from the current one become an ellipsis, all others are left out.
 */
export function pagerItems(current: number, pages: number): PagerItem[] {
  const items: PagerItem[] = [];
  for (let page = 1; page <= pages; page += 1) {
    if (page === 1 || page === pages || Math.abs(page - current) <= 1) items.push({ kind: 'page', page });
    else if (page === current - 2 || page === current + 2) items.push({ kind: 'gap', key: `gap-${page}` });
  }
  return items;
}

/**
 * Whether a search text matches a row: the text occurs in the row's fields joined by blanks,
 * both compared as searches compare text (case, spaces and non-joiners aside). An empty text
 * matches every row.
 */
export function matchesSearch(text: string, fields: ReadonlyArray<string | null | undefined>): boolean {
  const needle = foldForSearch(text);
  if (!needle) return true;
  return foldForSearch(fields.filter((field): field is string => typeof field === 'string').join(' ')).includes(needle);
}
