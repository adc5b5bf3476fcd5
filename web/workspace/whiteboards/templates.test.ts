import { describe, expect, it } from 'vitest';
import { fittedSize } from './preview';
import { matchingTemplates } from './templates';

describe('the template gallery', () => {
  it.each([
    { name: 'all of them', category: 'همه', search: '', ids: ['daily-standup', 'retro', 'user-journey', 'impact-effort', 'brainstorm', 'mindmap', 'roadmap-quarter', 'kanban-light'] },
    { name: 'one category', category: 'محصول', search: '', ids: ['user-journey', 'impact-effort'] },
    { name: 'search in the description', category: 'همه', search: 'نقاط درد', ids: ['user-journey'] },
    { name: 'search in the category name', category: 'همه', search: 'آموزش', ids: ['mindmap'] },
    { name: 'search and category together', category: 'جلسه', search: 'نقشه', ids: [] },
    { name: 'search ignores spaces around it', category: 'همه', search: '  ماتریس ', ids: ['impact-effort'] },
  ])('shows $name', ({ category, search, ids }) => {
    expect(matchingTemplates(category, search).map((template) => template.id)).toEqual(ids);
  });
});

describe('a preview size', () => {
  it.each([
    { width: 1000, height: 500, expected: { width: 256, height: 128 } },
    { width: 200, height: 900, expected: { width: 200, height: 900 } },
    { width: 2560, height: 1, expected: { width: 256, height: 1 } },
  ])('$width×$height becomes $expected.width×$expected.height', ({ width, height, expected }) => {
    expect(fittedSize(width, height)).toEqual(expected);
  });
});
