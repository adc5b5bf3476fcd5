import { afterEach, describe, expect, it } from 'vitest';
import { emptyMailFilters, mailListParams, type MailFilters } from './api';
import {
  activeFilterCount,
  calendarDay,
  clearedFilters,
  displaySubject,
  emptyText,
  filtersKey,
  mailboxOf,
  PANEL_SIZES_KEY,
  readPanelSizes,
  selectedIdOf,
  snippetOf,
} from './model';

const filters = (changes: Partial<MailFilters>): MailFilters => ({ ...emptyMailFilters(), ...changes });

describe('filters', () => {
  it.each<[string, Partial<MailFilters>, number]>([
    ['nothing set', {}, 0],
    ['a blank search', { searchQuery: '   ' }, 0],
    ['both date bounds count once', { dateFrom: '2026-12-01', dateTo: '2026-12-02' }, 1],
    ['one date bound', { dateTo: '2026-12-02' }, 1],
    ['every kind', { dateFrom: '2026-12-01', senderIds: ['a'], recipientIds: ['b'], tagIds: ['t'], isRead: false, isBookmarked: true, hasReminder: false, searchQuery: 'x' }, 8],
  ])('counts %s', (_name, changes, count) => expect(activeFilterCount(filters(changes))).toBe(count));

  it('"پاک کردن همه" with only a search set keeps the search and one active filter', () => {
    const cleared = clearedFilters(filters({ searchQuery: 'گزارش', senderIds: ['a'], isRead: true }));
    expect(cleared).toEqual(filters({ searchQuery: 'گزارش' }));
    expect(activeFilterCount(cleared)).toBe(1);
  });

  it('keys an unfiltered list as null so every empty filter shares one list', () => {
    expect(filtersKey(emptyMailFilters())).toBeNull();
    expect(filtersKey(filters({ isRead: false }))).toEqual(filters({ isRead: false }));
  });
});

describe('the picked calendar day', () => {
  const zone = process.env.TZ;
  afterEach(() => {
    process.env.TZ = zone;
  });

  it.each(['Asia/Tehran', 'America/Los_Angeles', 'Pacific/Kiritimati', 'UTC'])('is the same "YYYY-MM-DD" for both bounds in %s', (tz) => {
    process.env.TZ = tz;
    // The day picker hands over local midnight of the picked day.
    const picked = new Date(2026, 11, 1);
    const day = calendarDay(picked);
    expect(day).toBe('2026-12-01');
    expect(mailListParams('inbox', filters({ dateFrom: day, dateTo: day }))).toMatchObject({ dateFrom: '2026-12-01', dateTo: '2026-12-01' });
  });
});

describe('subjects and snippets', () => {
  it.each<[string | null, string, boolean]>([
    ['RE:  گزارش', 'گزارش', true],
    ['re:budget', 'budget', true],
    ['Re: Re: طرح', 'Re: طرح', true],
    ['Report', 'Report', false],
    ['', 'بدون موضوع', false],
    [null, 'بدون موضوع', false],
    ['RE:   ', 'بدون موضوع', true],
  ])('%j is shown as %j', (subject, text, isReply) => expect(displaySubject(subject)).toEqual({ text, isReply }));

  it('shows the first 300 characters of a snippet', () => {
    expect(snippetOf('ا'.repeat(400))).toHaveLength(300);
  });
});

describe('the page parameters', () => {
  it.each<[string | null, string]>([
    ['sent', 'sent'],
    ['highlight', 'inbox'],
    [null, 'inbox'],
    ['<script>', 'inbox'],
  ])('type %j opens %s', (type, mailbox) => expect(mailboxOf(type)).toBe(mailbox));

  it('selects by id, else by the messageId a notification opens', () => {
    expect(selectedIdOf(new URLSearchParams('id=a&messageId=b'))).toBe('a');
    expect(selectedIdOf(new URLSearchParams('messageId=b'))).toBe('b');
    expect(selectedIdOf(new URLSearchParams(''))).toBeNull();
  });

  it.each([
    ['inbox', 'هیچ پیامی در صندوق ورودی وجود ندارد'],
    ['sent', 'هیچ پیامی ارسال نشده است'],
    ['draft', 'هیچ پیش‌نویسی وجود ندارد'],
    ['archived', 'هیچ پیامی بایگانی نشده است'],
    ['deleted', 'سطل زباله خالی است'],
    ['other', 'هیچ پیامی وجود ندارد'],
  ])('the empty %s says %s', (mailbox, text) => expect(emptyText(mailbox)).toBe(text));
});

describe('panel sizes', () => {
  afterEach(() => localStorage.clear());

  it.each<[string, string | null, [number, number]]>([
    ['nothing stored', null, [32, 48]],
    ['two sizes', '[40,60]', [40, 60]],
    ['three sizes', '[30,30,40]', [32, 48]],
    ['not JSON', '{oops', [32, 48]],
    ['an object', '{"list":40}', [32, 48]],
    ['a text size', '["40",60]', [32, 48]],
  ])('%s reads as %j', (_name, stored, sizes) => {
    if (stored !== null) localStorage.setItem(PANEL_SIZES_KEY, stored);
    expect(readPanelSizes()).toEqual(sizes);
  });
});
