import { getDate, getDay, getDaysInMonth, getMonth, getYear, newDate } from 'date-fns-jalali';

/** A day of the Jalali (solar hijri) calendar; `month` runs 1–12. */
export interface JalaliDay {
  year: number;
  month: number;
  day: number;
}

const pad = (value: number, width = 2) => String(value).padStart(width, '0');
const DATE_TEXT = /^(\d{4})-(\d{2})-(\d{2})$/;

/** The Jalali day of a local date. */
export function toJalali(date: Date): JalaliDay {
  return { year: getYear(date), month: getMonth(date) + 1, day: getDate(date) };
}

/** The local midnight of a Jalali day. */
export function toGregorian({ year, month, day }: JalaliDay): Date {
  return newDate(year, month - 1, day);
}

export const daysInJalaliMonth = (year: number, month: number): number => getDaysInMonth(newDate(year, month - 1, 1));

/** "1405-09-24". */
export const jalaliText = ({ year, month, day }: JalaliDay): string => `${pad(year, 4)}-${pad(month)}-${pad(day)}`;

/** A local date as "2026-12-15". */
export const gregorianText = (date: Date): string => `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;

export const sameDay = (a: JalaliDay, b: JalaliDay): boolean => a.year === b.year && a.month === b.month && a.day === b.day;

/** A Jalali date text naming a day that exists ("1403-12-30" yes, "1404-12-30" no), else null. */
export function parseJalaliText(text: string): JalaliDay | null {
  const match = DATE_TEXT.exec(text);
  if (!match) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  if (month < 1 || month > 12 || day < 1 || day > daysInJalaliMonth(year, month)) return null;
  return { year, month, day };
}

/** A Gregorian date text naming a day that exists, as its Jalali day; else null. */
export function parseGregorianText(text: string): JalaliDay | null {
  const match = DATE_TEXT.exec(text);
  if (!match) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(year, month - 1, day);
  if (date.getFullYear() !== year || date.getMonth() !== month - 1 || date.getDate() !== day) return null;
  return toJalali(date);
}

/**
 * The day a calendar address names (`?date=`). The page's own links carry Jalali dates; a
 * notification's target carries a Gregorian one. Years below 1700 are Jalali (the Jalali year
 * 1700 is Gregorian 2321), the rest Gregorian. Anything unreadable is null.
 */
export function dayFromAddress(value: string | null): JalaliDay | null {
  if (!value) return null;
  const match = DATE_TEXT.exec(value.trim());
  if (!match) return null;
  return Number(match[1]) < 1700 ? parseJalaliText(value.trim()) : parseGregorianText(value.trim());
}

/** A month's days laid out in weeks from Saturday: `null` fills the days before the first. */
export function monthWeeks(year: number, month: number): (JalaliDay | null)[][] {
  // getDay: Sunday 0 … Saturday 6; Saturday begins the week.
  const lead = (getDay(newDate(year, month - 1, 1)) + 1) % 7;
  const cells: (JalaliDay | null)[] = Array.from({ length: lead }, () => null);
  const length = daysInJalaliMonth(year, month);
  for (let day = 1; day <= length; day += 1) cells.push({ year, month, day });
  while (cells.length % 7 !== 0) cells.push(null);
  const weeks: (JalaliDay | null)[][] = [];
  for (let start = 0; start < cells.length; start += 7) weeks.push(cells.slice(start, start + 7));
  return weeks;
}

/** The month before or after. */
export function shiftMonth(year: number, month: number, by: number): { year: number; month: number } {
  const index = year * 12 + (month - 1) + by;
  return { year: Math.floor(index / 12), month: (index % 12) + 1 };
}

/** The first and last Gregorian days of a Jalali month, as the day-note range. */
export function monthRange(year: number, month: number): { from: string; to: string } {
  return {
    from: gregorianText(toGregorian({ year, month, day: 1 })),
    to: gregorianText(toGregorian({ year, month, day: daysInJalaliMonth(year, month) })),
  };
}
