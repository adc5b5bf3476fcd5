import { afterEach, describe, expect, it, vi } from 'vitest';
import { dayNoteListSchema, monthItems, noteHasText, orgEventSchema, parsePanelSizes, personalDateSchema, upcomingDays, type OrgEvent, type PersonalDate } from './model';

const event = (fields: Partial<OrgEvent>): OrgEvent => orgEventSchema.parse({ id: 'e', title: 'رویداد', isHoliday: false, reoccur: false, isCustom: true, ...fields });
const date = (fields: Partial<PersonalDate> & { ownerId: string }): PersonalDate =>
  personalDateSchema.parse({ id: 'd', title: 'تاریخ', reoccur: false, description: null, emoji: null, owner: { fullName: 'علی رضایی' }, ...fields });

describe('the items of a month', () => {
  it('places organization events and personal dates by month and day, sorted by day, and skips the rest', () => {
    const items = monthItems(
      [
        event({ id: 'yalda', title: 'شب یلدا', jalaliDate: '1404-09-30', reoccur: true, isCustom: false }),
        event({ id: 'holiday', title: 'تعطیلی', jalaliDate: '1405-09-03', isHoliday: true }),
        event({ id: 'other-month', jalaliDate: '1405-10-01' }),
        event({ id: 'undated', jalaliDate: null }),
        event({ id: 'malformed', jalaliDate: '1405-9-3' }),
      ],
      [
        date({ id: 'mine', ownerId: 'me', jalaliDate: '1405-09-10', emoji: '🎂' }),
        date({ id: 'theirs', ownerId: 'colleague', jalaliDate: '1405-09-10' }),
      ],
      1405,
      9,
      'me',
    );
    expect(items.map((item) => [item.id, item.day, item.source])).toEqual([
      ['holiday', 3, 'org'],
      ['mine', 10, 'own'],
      ['theirs', 10, 'shared'],
      ['yalda', 30, 'org'],
    ]);
    expect(items.find((item) => item.id === 'theirs')).toMatchObject({ sharedBy: 'علی رضایی', editable: false, isHoliday: false });
    expect(items.find((item) => item.id === 'mine')).toMatchObject({ sharedBy: null, editable: true, emoji: '🎂' });
    expect(items.find((item) => item.id === 'holiday')).toMatchObject({ isHoliday: true, editable: false });
  });

  it('leaves out a yearly Esfand 30 in a year without one', () => {
    const yearly = [event({ id: 'leap', jalaliDate: '1403-12-30', reoccur: true })];
    expect(monthItems(yearly, [], 1403, 12, null)).toHaveLength(1);
    expect(monthItems(yearly, [], 1404, 12, null)).toHaveLength(0);
  });
});

describe('the next dates of the sidebar', () => {
  const today = { year: 1405, month: 9, day: 24 };

  it('groups items of today and later by day, holidays marked, and keeps only eight days', () => {
    const events = [
      event({ id: 'past', title: 'گذشته', jalaliDate: '1405-09-23' }),
      event({ id: 'today', title: 'امروز', jalaliDate: '1404-09-24', reoccur: true }),
      event({ id: 'holiday', title: 'تعطیل', jalaliDate: '1405-11-22', isHoliday: true }),
      ...Array.from({ length: 10 }, (_, index) => event({ id: `later-${index}`, title: `بعدی ${index}`, jalaliDate: `1405-12-${String(index + 1).padStart(2, '0')}` })),
    ];
    const dates = [date({ id: 'shared', title: 'تولد', ownerId: 'colleague', jalaliDate: '1405-11-22' })];
    const days = upcomingDays(events, dates, today);
    expect(days).toHaveLength(8);
    expect(days[0]).toEqual({ day: { year: 1405, month: 9, day: 24 }, titles: ['امروز'], isHoliday: false });
    expect(days[1]).toEqual({ day: { year: 1405, month: 11, day: 22 }, titles: ['تعطیل', 'تولد'], isHoliday: true });
    expect(days.at(-1)!.titles).toEqual(['بعدی 5']);
  });

  it('is empty when nothing lies ahead', () => {
    expect(upcomingDays([event({ jalaliDate: '1405-01-01' })], [], today)).toEqual([]);
  });
});

describe('day notes', () => {
  it.each([
    ['<p>خرید نان</p>', true],
    ['<p></p>', false],
    ['<p>   </p><p><br></p>', false],
    ['<p><strong> </strong>&nbsp;</p>', false],
    ['', false],
    ['<img src=x onerror="window.hacked=1">', false],
  ])('counts %j as having text: %s', (html, expected) => {
    expect(noteHasText(html)).toBe(expected);
    expect((window as { hacked?: number }).hacked).toBeUndefined();
  });

  it('reads the notes of a range by day, ignoring entries without a date', () => {
    expect(dayNoteListSchema.parse({ items: [{ date: '2026-12-15', content: '<p>الف</p>' }, { content: '<p>بی‌تاریخ</p>' }, { date: '2026-12-16', content: null }] })).toEqual({
      '2026-12-15': '<p>الف</p>',
      '2026-12-16': '',
    });
  });
});

describe('the saved panel sizes', () => {
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ['nothing saved', null, [70, 30], false],
    ['two percentages', '[60,40]', [60, 40], false],
    ['unreadable JSON', '[60,', [70, 30], true],
    ['three numbers', '[50,30,20]', [70, 30], true],
    ['a negative size', '[-10,110]', [70, 30], true],
    ['text', '"wide"', [70, 30], true],
  ])('reads %s', (_what, stored, expected, logged) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(parsePanelSizes(stored)).toEqual(expected);
    expect(warn.mock.calls.length > 0 && warn.mock.calls[0]![0] === 'Failed to parse saved calendar panel sizes:').toBe(logged);
  });
});
