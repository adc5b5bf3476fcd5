import { describe, expect, it } from 'vitest';
import { lastPageWhenPastEnd } from './paging';

describe('a server-paged list past its end', () => {
  it.each([
    { case: 'the last row of page 3 deleted, 20 left', page: 3, rows: 0, total: 20, to: 2 },
    { case: 'every row deleted', page: 3, rows: 0, total: 0, to: 1 },
    { case: 'a page with rows', page: 3, rows: 4, total: 24, to: null },
    { case: 'the first page empty', page: 1, rows: 0, total: 0, to: null },
    { case: 'an empty page inside the total (rows moved meanwhile)', page: 2, rows: 0, total: 25, to: null },
  ])('$case goes to $to', ({ page, rows, total, to }) => {
    expect(lastPageWhenPastEnd(page, rows, total, 10)).toBe(to);
  });
});
