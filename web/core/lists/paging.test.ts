import { describe, expect, it } from 'vitest';
import { matchesSearch, pageOf, pagerItems, type PagerItem } from './paging';

const numbers = (count: number) => Array.from({ length: count }, (_, index) => index + 1);
/** The strip as text: page numbers and "…" for a gap. */
const strip = (items: PagerItem[]) => items.map((item) => (item.kind === 'page' ? String(item.page) : '…')).join(' ');

describe('list paging', () => {
  it.each<[string, number, number, { first: number | undefined; count: number; page: number; pages: number }]>([
    ['an empty list is one empty page', 0, 1, { first: undefined, count: 0, page: 1, pages: 1 }],
    ['exactly one full page', 10, 1, { first: 1, count: 10, page: 1, pages: 1 }],
    ['21 rows make three pages, the last with one row', 21, 3, { first: 21, count: 1, page: 3, pages: 3 }],
    ['a page past the end shows the last page', 21, 9, { first: 21, count: 1, page: 3, pages: 3 }],
    ['page 0 shows the first page', 21, 0, { first: 1, count: 10, page: 1, pages: 3 }],
    ['a page that is not a number shows the first page', 21, Number.NaN, { first: 1, count: 10, page: 1, pages: 3 }],
  ])('%s', (_name, total, requested, expected) => {
    const result = pageOf(numbers(total), requested);
    expect({ first: result.rows[0], count: result.rows.length, page: result.page, pages: result.pages }).toEqual(expected);
  });

  it.each<[number, number, string]>([
    [1, 1, '1'],
    [1, 3, '1 2 3'],
    [1, 10, '1 2 … 10'],
    [5, 10, '1 … 4 5 6 … 10'],
    [3, 10, '1 2 3 4 … 10'],
    [4, 10, '1 … 3 4 5 … 10'],
    [10, 10, '1 … 9 10'],
    [8, 10, '1 … 7 8 9 10'],
  ])('page %i of %i lists %s', (current, pages, expected) => {
    expect(strip(pagerItems(current, pages))).toBe(expected);
  });

  it.each<[string, string, Array<string | null>, boolean]>([
    ['an empty text matches', '  ', ['x'], true],
    ['a prefix in any letter case, trimmed', '  BRX_AB ', ['کلید اصلی', null, 'brx_ab12', '••••'], true],
    ['text spanning two fields through the blank', 'اصلی برای', ['کلید اصلی', 'برای گزارش'], true],
    ['missing fields are skipped', 'null', ['کلید', null, undefined as unknown as null], false],
    ['no field holds it', 'zz', ['کلید', 'شرح'], false],
  ])('search: %s', (_name, text, fields, expected) => {
    expect(matchesSearch(text, fields)).toBe(expected);
  });
});
