import { z } from 'zod';
import { daysInJalaliMonth, parseJalaliText, type JalaliDay } from './jalali';

/** An organization event or occasion; one without a Jalali date is ignored everywhere. */
export const orgEventSchema = z
  .object({
    id: z.string().min(1),
    title: z.string(),
    jalaliDate: z.string().nullish(),
    isHoliday: z.boolean().default(false),
    reoccur: z.boolean().default(false),
    isCustom: z.boolean().default(true),
  })
  .loose();
export type OrgEvent = z.infer<typeof orgEventSchema>;

export const personalDateSchema = z
  .object({
    id: z.string().min(1),
    title: z.string(),
    jalaliDate: z.string().nullish(),
    reoccur: z.boolean().default(false),
    description: z.string().nullish().transform((text) => text ?? null),
    emoji: z.string().nullish().transform((text) => (text ? text : null)),
    ownerId: z.string(),
    owner: z.object({ fullName: z.string().nullish() }).loose().nullish(),
  })
  .loose();
export type PersonalDate = z.infer<typeof personalDateSchema>;

export const eventListSchema = z.object({ items: z.array(orgEventSchema) }).loose();
export const personalListSchema = z.object({ items: z.array(personalDateSchema) }).loose();

export const dayNoteSchema = z.object({ date: z.string().nullish(), content: z.string().nullish() }).loose();
export const dayNoteListSchema = z
  .object({ items: z.array(dayNoteSchema) })
  .loose()
  .transform(({ items }) => {
    // Entries without a date are ignored.
    const notes: Record<string, string> = {};
    for (const note of items) if (note.date) notes[note.date] = note.content ?? '';
    return notes;
  });

export type DaySource = 'org' | 'own' | 'shared';

/** One dated item placed on a day of the visible month. */
export interface DayItem {
  id: string;
  source: DaySource;
  day: number;
  title: string;
  reoccur: boolean;
  isHoliday: boolean;
  /** Organization items only: added by the organization, not a built-in occasion. */
  isCustom: boolean;
  description: string | null;
  emoji: string | null;
  /** The owner's name on a date shared with the person. */
  sharedBy: string | null;
  editable: boolean;
  jalaliDate: string;
}

/** The month and day of an item's Jalali date, when it has a readable one. */
function monthDay(jalaliDate: string | null | undefined): { month: number; day: number } | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(jalaliDate ?? '');
  if (!match) return null;
  const month = Number(match[2]);
  const day = Number(match[3]);
  if (month < 1 || month > 12 || day < 1 || day > 31) return null;
  return { month, day };
}

/**
 * The items of one Jalali month, sorted by day: organization events, then the person's own and
 * shared dates. Items are placed by the month and day of their date (a yearly item shows in
 * every year the server lists it); a day the month lacks (Esfand 30 of a common year) is skipped.
 */
export function monthItems(events: readonly OrgEvent[], dates: readonly PersonalDate[], year: number, month: number, userId: string | null): DayItem[] {
  const length = daysInJalaliMonth(year, month);
  const items: DayItem[] = [];
  const place = (jalaliDate: string | null | undefined, make: (day: number, jalaliDate: string) => DayItem) => {
    const when = monthDay(jalaliDate);
    if (when && when.month === month && when.day <= length) items.push(make(when.day, jalaliDate!));
  };
  for (const event of events) {
    place(event.jalaliDate, (day, jalaliDate) => ({
      id: event.id,
      source: 'org',
      day,
      title: event.title,
      reoccur: event.reoccur,
      isHoliday: event.isHoliday,
      isCustom: event.isCustom,
      description: null,
      emoji: null,
      sharedBy: null,
      editable: false,
      jalaliDate,
    }));
  }
  for (const date of dates) {
    const own = date.ownerId === userId;
    place(date.jalaliDate, (day, jalaliDate) => ({
      id: date.id,
      source: own ? 'own' : 'shared',
      day,
      title: date.title,
      reoccur: date.reoccur,
      isHoliday: false,
      isCustom: false,
      description: date.description,
      emoji: date.emoji,
      sharedBy: own ? null : date.owner?.fullName?.trim() || 'همکار',
      editable: own,
      jalaliDate,
    }));
  }
  return items.sort((a, b) => a.day - b.day);
}

/** Items grouped by day, for the grid. */
export function itemsByDay(items: readonly DayItem[]): Map<number, DayItem[]> {
  const days = new Map<number, DayItem[]>();
  for (const item of items) {
    const list = days.get(item.day);
    if (list) list.push(item);
    else days.set(item.day, [item]);
  }
  return days;
}

export interface UpcomingDay {
  day: JalaliDay;
  titles: string[];
  isHoliday: boolean;
}

/**
 * The sidebar's next dates: organization events and personal dates of the current Jalali year
 * whose month-day is today or later, grouped by month-day, the first `limit` days.
 */
export function upcomingDays(events: readonly OrgEvent[], dates: readonly PersonalDate[], today: JalaliDay, limit = 8): UpcomingDay[] {
  const days = new Map<string, UpcomingDay>();
  const add = (jalaliDate: string | null | undefined, title: string, isHoliday: boolean) => {
    const when = monthDay(jalaliDate);
    if (!when) return;
    if (when.month < today.month || (when.month === today.month && when.day < today.day)) return;
    const day = parseJalaliText(`${today.year}-${String(when.month).padStart(2, '0')}-${String(when.day).padStart(2, '0')}`);
    if (!day) return;
    const key = `${when.month}-${when.day}`;
    const entry = days.get(key) ?? { day, titles: [], isHoliday: false };
    entry.titles.push(title);
    entry.isHoliday ||= isHoliday;
    days.set(key, entry);
  };
  for (const event of events) add(event.jalaliDate, event.title, event.isHoliday);
  for (const date of dates) add(date.jalaliDate, date.title, false);
  return [...days.values()].sort((a, b) => a.day.month - b.day.month || a.day.day - b.day.day).slice(0, limit);
}

/** Whether a note has any text once its markup is removed (formatting alone does not count). */
export function noteHasText(html: string): boolean {
  if (!html) return false;
  const text = new DOMParser().parseFromString(html, 'text/html').body.textContent ?? '';
  return text.trim() !== '';
}

/** The local setting of the month and note panels' sizes, in percent. */
export const PANEL_SIZES_KEY = 'calendar-panel-sizes';
export const DEFAULT_PANEL_SIZES: [number, number] = [70, 30];

export function parsePanelSizes(stored: string | null): [number, number] {
  if (stored === null) return DEFAULT_PANEL_SIZES;
  try {
    const value: unknown = JSON.parse(stored);
    if (Array.isArray(value) && value.length === 2 && value.every((size) => typeof size === 'number' && Number.isFinite(size) && size > 0)) {
      return [value[0] as number, value[1] as number];
    }
    throw new Error(`"${stored}" is not two positive percentages`);
  } catch (error) {
    console.warn('Failed to parse saved calendar panel sizes:', error);
    return DEFAULT_PANEL_SIZES;
  }
}
