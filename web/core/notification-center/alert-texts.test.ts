import { describe, expect, it } from 'vitest';
import { notificationAccount } from './account-scope';
import { badgeFor, displayTitle } from './alert-texts';
import { badgeCount, relativeTime, sharedDateText } from './alert-time';

// A Wednesday afternoon, local time; the week began on Saturday 2026-03-07.
const NOW = new Date(2026, 2, 11, 15, 30, 0);
const before = (ms: number) => new Date(NOW.getTime() - ms);
const MINUTE = 60_000;
const HOUR = 60 * MINUTE;

describe('alert texts', () => {
  it.each<[string, Date, string]>([
    ['a few seconds ago', before(59_000), 'همین الان'],
    ['a time slightly ahead of the clock', new Date(NOW.getTime() + 5_000), 'همین الان'],
    ['one minute ago', before(MINUTE), '۱ دقیقه پیش'],
    ['59 minutes ago', before(59 * MINUTE + 59_000), '۵۹ دقیقه پیش'],
    ['earlier the same day', before(3 * HOUR + 10 * MINUTE), '۳ ساعت پیش'],
    ['yesterday evening, under a day ago', new Date(2026, 2, 10, 23, 0), 'دیروز'],
    ['three calendar days back', new Date(2026, 2, 8, 9, 0), '۳ روز پیش'],
    ['six calendar days back', new Date(2026, 2, 5, 9, 0), '۶ روز پیش'],
    ['earlier this Persian year', new Date(2026, 1, 20, 9, 0), '۱ اسفند'],
    ['a previous Persian year', new Date(2025, 2, 1, 9, 0), '۱۱ اسفند ۱۴۰۳'],
  ])('shows an alert from %s', (_name, at, text) => {
    expect(relativeTime(at, NOW)).toBe(text);
  });

  it.each<[string, string]>([
    ['2026-03-11', '۲۰ اسفند ۱۴۰۴'],
    ['2026-02-30', '2026-02-30'],
    ['next week', 'next week'],
    ['2026-3-11', '2026-3-11'],
  ])('shows the shared date %s as %s', (excerpt, text) => {
    expect(sharedDateText(excerpt)).toBe(text);
  });

  it.each<[number, string]>([
    [1, '۱'],
    [99, '۹۹'],
    [100, '۹۹+'],
    [120, '۹۹+'],
  ])('shows %i unread alerts on the bell as %s', (count, text) => {
    expect(badgeCount(count)).toBe(text);
  });

  it.each<[string, string, string, string]>([
    ['mail.reminder.due', 'Reminder', 'یادآور', 'یادآور'],
    ['chat.group.invited', 'Conversation invitation', 'دعوت به گفتگو', 'دعوت به گفتگو'],
    ['chat.call.missed', 'Missed call', 'تماس ازدست‌رفته', 'تماس ازدست‌رفته'],
    ['chat.call.missed', 'Missed call from Sara', 'Missed call from Sara', 'تماس ازدست‌رفته'],
    ['mail.reply.received', 'Reminder', 'Reminder', 'پاسخ جدید'],
    ['calendar.event.shared', 'جلسه', 'جلسه', 'تاریخ به اشتراک گذاشته‌شده'],
    ['chat.message.mentioned', 'Reminder', 'Reminder', 'پیام جدید'],
  ])('titles a %s alert called %s as %s with the badge %s', (kind, title, shown, badge) => {
    expect(displayTitle(kind, title)).toBe(shown);
    expect(badgeFor(kind).label).toBe(badge);
  });

  it('needs a signed-in person for the account, and falls back to the API base without a profile', () => {
    expect(() => notificationAccount(null, 'alborz.example.com', 'https://api.example.com')).toThrow(
      'Notification account scope requires an authenticated Person',
    );
    expect(notificationAccount('p-1', null, 'https://api.example.com')).toEqual({
      personId: 'p-1',
      organizationId: 'https://api.example.com',
    });
  });
});
