import { describe, expect, it } from 'vitest';
import { dayFromAddress, gregorianText, jalaliText, monthRange, monthWeeks, parseJalaliText, shiftMonth, toGregorian, toJalali } from './jalali';
import { dayAndMonth, fullDate, gregorianSpan, monthTitle, WEEKDAY_NAMES } from './labels';

describe('the Jalali calendar', () => {
  it.each([
    // 1403 is a leap year: calendars that follow the 2820-year cycle put Esfand 30 a day off.
    ['1403-12-30', '2025-03-20'],
    ['1404-01-01', '2025-03-21'],
    ['1399-12-30', '2021-03-20'],
    ['1405-09-24', '2026-12-15'],
    ['1405-10-01', '2026-12-22'],
  ])('converts %s to %s and back', (jalali, gregorian) => {
    const day = parseJalaliText(jalali)!;
    expect(gregorianText(toGregorian(day))).toBe(gregorian);
    const [year, month, date] = gregorian.split('-').map(Number) as [number, number, number];
    expect(jalaliText(toJalali(new Date(year, month - 1, date)))).toBe(jalali);
  });

  it.each([
    ['a leap Esfand 30', '1403-12-30', { year: 1403, month: 12, day: 30 }],
    ['Esfand 30 of a common year', '1404-12-30', null],
    ['Mehr 31', '1404-07-31', null],
    ['a thirteenth month', '1404-13-01', null],
    ['digits without padding', '1404-1-1', null],
  ])('reads %s', (_what, text, expected) => {
    expect(parseJalaliText(text)).toEqual(expected);
  });

  it.each([
    ['a Jalali date of the page', '1403-12-30', '1403-12-30'],
    ['a Gregorian date of a notification', '2025-03-20', '1403-12-30'],
    ['a Gregorian date in a new Jalali year', '2025-03-21', '1404-01-01'],
    ['the last Jalali year read as Jalali', '1699-01-01', '1699-01-01'],
    ['a Gregorian day that does not exist', '2026-02-30', null],
    ['a Jalali day that does not exist', '1404-12-30', null],
    ['no date', '', null],
    ['text', 'tomorrow', null],
  ])('opens the address with %s', (_what, value, expected) => {
    const day = dayFromAddress(value);
    expect(day ? jalaliText(day) : null).toBe(expected);
  });

  it('lays a month out in weeks from Saturday', () => {
    // 1 Azar 1405 is a Sunday; 1 Farvardin 1404 a Friday.
    const azar = monthWeeks(1405, 9);
    expect(azar[0]!.map((cell) => cell?.day ?? null)).toEqual([null, 1, 2, 3, 4, 5, 6]);
    expect(azar.flat().filter(Boolean)).toHaveLength(30);
    expect(azar.every((week) => week.length === 7)).toBe(true);
    expect(monthWeeks(1404, 1)[0]!.map((cell) => cell?.day ?? null)).toEqual([null, null, null, null, null, null, 1]);
    expect(monthWeeks(1403, 12).flat().filter(Boolean)).toHaveLength(30);
    expect(WEEKDAY_NAMES[0]).toBe('شنبه');
    expect(WEEKDAY_NAMES[6]).toBe('جمعه');
  });

  it.each([
    [1405, 12, 1, { year: 1406, month: 1 }],
    [1405, 1, -1, { year: 1404, month: 12 }],
    [1405, 9, 0, { year: 1405, month: 9 }],
  ])('moves from %i/%i by %i month', (year, month, by, expected) => {
    expect(shiftMonth(year, month, by)).toEqual(expected);
  });

  it('names months and days in Persian with Persian digits, and the Gregorian months they span', () => {
    expect(monthTitle(1405, 9)).toBe('آذر ۱۴۰۵');
    expect(dayAndMonth({ month: 12, day: 30 })).toBe('۳۰ اسفند');
    expect(fullDate({ year: 1405, month: 9, day: 24 })).toBe('سه‌شنبه ۲۴ آذر ۱۴۰۵');
    expect(gregorianSpan(1405, 9)).toBe('نوامبر - دسامبر ۲۰۲۶');
    expect(gregorianSpan(1405, 10)).toBe('دسامبر - ژانویه / ۲۰۲۶ - ۲۰۲۷');
    expect(monthRange(1405, 9)).toEqual({ from: '2026-11-22', to: '2026-12-21' });
    expect(monthRange(1403, 12)).toEqual({ from: '2025-02-19', to: '2025-03-20' });
  });
});
