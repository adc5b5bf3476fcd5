import { persianNumber } from '../../core/format/persian-number';
import { toGregorian, type JalaliDay } from './jalali';

const persianMonth = new Intl.DateTimeFormat('fa-IR-u-ca-persian', { month: 'long' });
const gregorianMonth = new Intl.DateTimeFormat('fa-IR-u-ca-gregory', { month: 'long' });
const weekday = new Intl.DateTimeFormat('fa-IR-u-ca-persian', { weekday: 'long' });

/** The Jalali month's Persian name ("آذر"). */
export const monthName = (month: number): string => persianMonth.format(toGregorian({ year: 1400, month, day: 1 }));

/** Saturday first. */
export const WEEKDAY_NAMES: readonly string[] = Array.from({ length: 7 }, (_, index) =>
  // 1400-01-07 was a Saturday.
  weekday.format(toGregorian({ year: 1400, month: 1, day: 7 + index })),
);

/** "آذر ۱۴۰۵". */
export const monthTitle = (year: number, month: number): string => `${monthName(month)} ${persianNumber(year)}`;

/** "۲۴ آذر". */
export const dayAndMonth = ({ month, day }: Pick<JalaliDay, 'month' | 'day'>): string => `${persianNumber(day)} ${monthName(month)}`;

/** "سه‌شنبه ۲۴ آذر ۱۴۰۵". */
export const fullDate = (day: JalaliDay): string =>
  `${weekday.format(toGregorian(day))} ${persianNumber(day.day)} ${monthName(day.month)} ${persianNumber(day.year)}`;

/**
 * The Gregorian month or months a Jalali month spans, from its first day and the day 29 days
 * later: "دسامبر ۲۰۲۶", "نوامبر - دسامبر ۲۰۲۶", or "دسامبر - ژانویه / ۲۰۲۶ - ۲۰۲۷".
 */
export function gregorianSpan(year: number, month: number): string {
  const first = toGregorian({ year, month, day: 1 });
  const last = new Date(first.getFullYear(), first.getMonth(), first.getDate() + 29);
  const [firstMonth, lastMonth] = [gregorianMonth.format(first), gregorianMonth.format(last)];
  const [firstYear, lastYear] = [first.getFullYear(), last.getFullYear()];
  if (firstYear !== lastYear) return `${firstMonth} - ${lastMonth} / ${persianNumber(firstYear)} - ${persianNumber(lastYear)}`;
  if (first.getMonth() === last.getMonth()) return `${firstMonth} ${persianNumber(firstYear)}`;
  return `${firstMonth} - ${lastMonth} ${persianNumber(firstYear)}`;
}
