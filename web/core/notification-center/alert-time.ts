import { persianNumber } from '../format/persian-number';

const DAY_MS = 86_400_000;
const weekday = new Intl.DateTimeFormat('fa-IR-u-ca-persian', { weekday: 'long' });
const dayMonth = new Intl.DateTimeFormat('fa-IR-u-ca-persian', { day: 'numeric', month: 'long' });
const fullDate = new Intl.DateTimeFormat('fa-IR-u-ca-persian', { day: 'numeric', month: 'long', year: 'numeric' });
const persianYear = new Intl.DateTimeFormat('en-US-u-ca-persian', { year: 'numeric' });

export { persianNumber };

const midnight = (date: Date) => new Date(date.getFullYear(), date.getMonth(), date.getDate());

/** Whole calendar days between two local dates, counted at midnight. */
export function calendarDaysBetween(earlier: Date, later: Date): number {
  return Math.round((midnight(later).getTime() - midnight(earlier).getTime()) / DAY_MS);
}

function dayLabel(at: Date, now: Date): string {
  // Weeks start on Saturday: getDay() is 6 then.
  const daysIntoWeek = (now.getDay() + 1) % 7;
  const weekStart = midnight(now).getTime() - daysIntoWeek * DAY_MS;
  if (at.getTime() >= weekStart) return weekday.format(at);
  if (persianYear.format(at) === persianYear.format(now)) return dayMonth.format(at);
  return fullDate.format(at);
}

/** How long ago an alert came, in the words the list shows. */
export function relativeTime(at: Date, now: Date): string {
  const elapsed = now.getTime() - at.getTime();
  if (elapsed < 60_000) return 'همین الان';
  if (elapsed < 3_600_000) return `${persianNumber(Math.floor(elapsed / 60_000))} دقیقه پیش`;
  const days = calendarDaysBetween(at, now);
  if (days === 0) return `${persianNumber(Math.floor(elapsed / 3_600_000))} ساعت پیش`;
  if (days === 1) return 'دیروز';
  if (days < 7) return `${persianNumber(days)} روز پیش`;
  return dayLabel(at, now);
}

/** A `YYYY-MM-DD` date as day, month name and year of the Persian calendar; anything else as it is. */
export function sharedDateText(text: string): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!match) return text;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(Date.UTC(year, month - 1, day, 12));
  if (date.getUTCFullYear() !== year || date.getUTCMonth() !== month - 1 || date.getUTCDate() !== day) return text;
  return new Intl.DateTimeFormat('fa-IR-u-ca-persian', { day: 'numeric', month: 'long', year: 'numeric', timeZone: 'UTC' }).format(date);
}

/** The bell's count: Persian digits, "۹۹+" above 99. */
export function badgeCount(count: number): string {
  return count > 99 ? `${persianNumber(99)}+` : persianNumber(count);
}
