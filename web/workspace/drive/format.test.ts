import { describe, expect, it } from 'vitest';
import { clampedPage, nodeTime, nodeTypeText, pageTexts, percentText, sizeText, usedShare } from './format';
import { driveNode } from './test-nodes';

describe('sizeText', () => {
  it.each([
    [0, '۰ B'],
    [1023, '۱۰۲۳ B'],
    [1024, '۱٫۰ KB'],
    [1536, '۱٫۵ KB'],
    [10 * 1024, '۱۰ KB'],
    [5.25 * 1024 * 1024, '۵٫۳ MB'],
    [1024 ** 3, '۱٫۰ GB'],
    [300 * 1024 ** 4, '۳۰۰ TB'],
    [2 * 1024 ** 5, '۲۰۴۸ TB'],
  ])('%d bytes → %s', (bytes, text) => expect(sizeText(bytes)).toBe(text));
});

describe('nodeTime', () => {
  const now = new Date(2026, 11, 15, 14, 30);
  const at = (ms: number) => new Date(now.getTime() - ms).toISOString();
  it.each([
    [null, '—'],
    ['not a date', '—'],
    [at(30_000), 'همین الان'],
    [at(5 * 60_000), '۵ دقیقه پیش'],
    [at(3 * 3_600_000), '۳ ساعت پیش'],
    [new Date(2026, 11, 14, 23, 0).toISOString(), 'دیروز'],
    [new Date(2026, 11, 11, 9, 0).toISOString(), '۴ روز پیش'],
  ])('%s → %s', (value, text) => expect(nodeTime(value, now)).toBe(text));

  it('a week or more back shows the Persian date', () => {
    expect(nodeTime(new Date(2026, 10, 1).toISOString(), now)).toBe('۱۰ آبان ۱۴۰۵');
  });
});

describe('pages', () => {
  it.each([
    // page, total → clamped page
    [1, 0, null],
    [1, 30, null],
    [2, 30, 1],
    [3, 61, null],
    [4, 61, 3],
    [9, 45, 2],
  ])('page %d of %d nodes → %s', (page, total, clamped) => expect(clampedPage(page, total)).toBe(clamped));

  it('says the page, the count of pages and the rows shown', () => {
    expect(pageTexts(2, 45, 15)).toEqual({ page: 'صفحه ۲ از ۲', range: '۳۱–۴۵ از ۴۵' });
    expect(pageTexts(1, 0, 0)).toEqual({ page: 'صفحه ۱ از ۱', range: '' });
  });
});

describe('usage and types', () => {
  it.each([
    [0, 0, 0],
    [512, 1024, 50],
    [2048, 1024, 100],
  ])('%d of %d is %d%%', (used, quota, share) => expect(usedShare(used, quota)).toBe(share));
  it.each([
    [0, '۰'],
    [2.345, '۲٫۳'],
    [57.6, '۵۸'],
  ])('%d → %s', (share, text) => expect(percentText(share)).toBe(text));
  it.each([
    [driveNode({ id: 'f', name: 'اسناد', kind: 'folder' }), 'پوشه'],
    [driveNode({ id: 'a', name: 'report.final.pdf' }), 'PDF'],
    [driveNode({ id: 'b', name: 'README' }), 'فایل'],
    [driveNode({ id: 'c', name: '.profile' }), 'فایل'],
  ])('%s is %s', (node, text) => expect(nodeTypeText(node)).toBe(text));
});
