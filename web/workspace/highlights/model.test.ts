import { describe, expect, it } from 'vitest';
import { changedSortOrders, knownColor, pageLinks, readerView, type Highlight, type HighlightPage } from './model';

const highlight: Highlight = { id: 'h1', name: 'اعلانات', icon: null, color: null, sortOrder: 1, isActive: true, groupIds: [] };
const page: HighlightPage = { id: 'p1', title: 'تعطیلات', content: '<p>x</p>', sortOrder: 1, isActive: true };
const ok = <T,>(data: T) => ({ status: 'success' as const, data });
const pending = { status: 'pending' as const };
const failed = { status: 'error' as const };

describe('highlight rules', () => {
  it('reorders three highlights where two change place by sending only those two', () => {
    const order = [
      { id: 'a', sortOrder: 1 },
      { id: 'c', sortOrder: 3 },
      { id: 'b', sortOrder: 2 },
    ];
    expect(changedSortOrders(order)).toEqual([
      { id: 'c', sortOrder: 2 },
      { id: 'b', sortOrder: 3 },
    ]);
  });

  it.each([
    { current: 1, count: 1, links: [1] },
    { current: 1, count: 7, links: [1, 2, '…', 7] },
    { current: 4, count: 7, links: [1, '…', 3, 4, 5, '…', 7] },
    { current: 3, count: 7, links: [1, 2, 3, 4, '…', 7] },
    { current: 7, count: 7, links: [1, '…', 6, 7] },
  ])('links page $current of $count as $links', ({ current, count, links }) => {
    expect(pageLinks(current, count)).toEqual(links);
  });

  it('keeps only palette colours', () => {
    expect(knownColor('#10b981')).toBe('#10b981');
    expect(knownColor('red;background:url(x)')).toBeNull();
  });

  it.each([
    { name: 'the list loading', input: { highlights: pending }, view: { kind: 'loading' } },
    { name: 'the list failed', input: { highlights: failed }, view: { kind: 'message', title: 'هایلایت‌ها در دسترس نیستند' } },
    { name: 'no highlights', input: { highlights: ok([]) }, view: { kind: 'message', title: 'هیچ هایلایتی وجود ندارد' } },
    { name: 'nothing chosen', input: { highlights: ok([highlight]) }, view: { kind: 'message', title: 'هایلایتی انتخاب نشده' } },
    { name: 'an unknown highlight', input: { highlights: ok([highlight]), highlightId: 'x' }, view: { kind: 'message', title: 'هایلایت انتخاب‌شده در دسترس نیست' } },
    { name: 'its pages failed', input: { highlights: ok([highlight]), highlightId: 'h1', pages: failed }, view: { kind: 'message', title: 'صفحات این هایلایت در دسترس نیستند' } },
    { name: 'no pages', input: { highlights: ok([highlight]), highlightId: 'h1', pages: ok([]) }, view: { kind: 'message', title: 'صفحه‌ای وجود ندارد' } },
    { name: 'no page chosen', input: { highlights: ok([highlight]), highlightId: 'h1', pages: ok([page]) }, view: { kind: 'choose-page', name: 'اعلانات' } },
    { name: 'an unknown page', input: { highlights: ok([highlight]), highlightId: 'h1', pages: ok([page]), pageId: 'x' }, view: { kind: 'message', title: 'صفحه انتخاب‌شده در دسترس نیست' } },
    { name: 'the page failed', input: { highlights: ok([highlight]), highlightId: 'h1', pages: ok([page]), pageId: 'p1', page: failed }, view: { kind: 'message', title: 'صفحه انتخاب‌شده در دسترس نیست' } },
    { name: 'the page', input: { highlights: ok([highlight]), highlightId: 'h1', pages: ok([page]), pageId: 'p1', page: ok(page) }, view: { kind: 'page', highlight, page } },
  ])('shows the reader $name', ({ input, view }) => {
    expect(readerView({ highlightId: null, pageId: null, pages: pending, page: pending, ...input } as Parameters<typeof readerView>[0])).toMatchObject(view);
  });
});
