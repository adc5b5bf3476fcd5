import { apiErrorCode, apiErrorMessage, isApiError } from '../core/api/api-error';
import { readJson, writeItem } from '../core/config/local-store';
import { emptyMailFilters, MAILBOXES, type Mailbox, type MailFilters, type RemindRepeat } from './api';
import { persianNumber } from '../core/format/persian-number';

export const MAILBOX_LABELS: Record<Mailbox, string> = {
  inbox: 'صندوق ورودی',
  draft: 'پیش‌نویس‌ها',
  sent: 'ارسال‌شده',
  archived: 'بایگانی',
  deleted: 'سطل زباله',
};

const EMPTY_TEXTS: Record<Mailbox, string> = {
  inbox: 'هیچ پیامی در صندوق ورودی وجود ندارد',
  sent: 'هیچ پیامی ارسال نشده است',
  draft: 'هیچ پیش‌نویسی وجود ندارد',
  archived: 'هیچ پیامی بایگانی نشده است',
  deleted: 'سطل زباله خالی است',
};
export const emptyText = (mailbox: string): string => EMPTY_TEXTS[mailbox as Mailbox] ?? 'هیچ پیامی وجود ندارد';

/** The page's `type`: a mailbox; "highlight" and anything unknown open the inbox. */
export function mailboxOf(type: string | null): Mailbox {
  return (MAILBOXES as readonly string[]).includes(type ?? '') ? (type as Mailbox) : 'inbox';
}

/** The selected message: the `id` parameter, else `messageId` (the address a notification opens). */
export function selectedIdOf(params: URLSearchParams): string | null {
  return params.get('id') || params.get('messageId') || null;
}

export type ThreeWay = boolean | null;

/** One each for: a date bound, senders, recipients, tags, read, bookmark, reminder, a non-blank search. */
export function activeFilterCount(filters: MailFilters): number {
  return [
    filters.dateFrom !== null || filters.dateTo !== null,
    filters.senderIds.length > 0,
    filters.recipientIds.length > 0,
    filters.tagIds.length > 0,
    filters.isRead !== null,
    filters.isBookmarked !== null,
    filters.hasReminder !== null,
    filters.searchQuery.trim() !== '',
  ].filter(Boolean).length;
}

/** "پاک کردن همه": every filter goes, the search text stays. */
export const clearedFilters = (filters: MailFilters): MailFilters => ({ ...emptyMailFilters(), searchQuery: filters.searchQuery });

/** The list's cache key part: null when nothing narrows the list. */
export const filtersKey = (filters: MailFilters): MailFilters | null => (activeFilterCount(filters) === 0 ? null : filters);

const pad = (value: number) => String(value).padStart(2, '0');

/** The picked calendar day as "YYYY-MM-DD", read in the picker's own (local) calendar, never through UTC. */
export const calendarDay = (date: Date) => `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;

/** A "YYYY-MM-DD" day as a local date at midnight. */
export function dayToDate(day: string): Date {
  const [year, month, date] = day.split('-').map(Number);
  return new Date(year!, month! - 1, date!);
}

const REPLY_PREFIX = /^re:\s*/i;

/** The subject as a row shows it: without a leading "re:" (then marked as a reply); "بدون موضوع" when empty. */
export function displaySubject(subject: string | null): { text: string; isReply: boolean } {
  const raw = (subject ?? '').trim();
  const isReply = REPLY_PREFIX.test(raw);
  const text = isReply ? raw.replace(REPLY_PREFIX, '').trim() : raw;
  return { text: text || 'بدون موضوع', isReply };
}

export const SNIPPET_LIMIT = 300;
export const snippetOf = (snippet: string) => snippet.slice(0, SNIPPET_LIMIT);

export { persianNumber };

const longDate = new Intl.DateTimeFormat('fa-IR-u-ca-persian', { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' });
const clock = new Intl.DateTimeFormat('fa-IR', { hour: '2-digit', minute: '2-digit', hour12: false });
const shortDate = new Intl.DateTimeFormat('fa-IR-u-ca-persian', { day: 'numeric', month: 'long' });
const dateWithYear = new Intl.DateTimeFormat('fa-IR-u-ca-persian', { day: 'numeric', month: 'long', year: 'numeric' });
const yearOf = new Intl.DateTimeFormat('en-US-u-ca-persian', { year: 'numeric' });
const weekdayTime = new Intl.DateTimeFormat('fa-IR-u-ca-persian', { weekday: 'long', hour: '2-digit', minute: '2-digit', hour12: false });

/** Weekday, day, month, year and "ساعت" HH:mm, in the Jalali calendar. */
export const reminderTimeText = (at: Date) => `${longDate.format(at)} ساعت ${clock.format(at)}`;
/** A full date and time for the message header. */
export const headerDateText = (at: Date) => `${dateWithYear.format(at)}، ${clock.format(at)}`;
/** A preset's weekday and time. */
export const presetTimeText = (at: Date) => weekdayTime.format(at);

/** A row's date: the time today, day and month this year, else with the year. */
export function rowDateText(at: Date, now: Date): string {
  if (at.toDateString() === now.toDateString()) return clock.format(at);
  if (yearOf.format(at) === yearOf.format(now)) return shortDate.format(at);
  return dateWithYear.format(at);
}

export const REPEAT_LABELS: Record<RemindRepeat, string> = { 'half-day': 'نیم روز', daily: 'روزانه', weekend: 'آخر هفته' };
export const repeatLabel = (repeat: RemindRepeat | null) => (repeat ? REPEAT_LABELS[repeat] : 'بدون تکرار');

const sizeUnits = ['بایت', 'کیلوبایت', 'مگابایت', 'گیگابایت'];
/** A file size in Persian digits with its unit. */
export function fileSizeText(bytes: number | null): string {
  if (bytes === null) return '';
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < sizeUnits.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const shown = unit === 0 ? String(value) : value.toFixed(value < 10 ? 1 : 0);
  return `${persianNumber(Number(shown))} ${sizeUnits[unit]}`;
}

/** The widths in percent of the list and message panels. */
export const PANEL_SIZES_KEY = 'mail-panel-sizes';
export const DEFAULT_PANEL_SIZES: [number, number] = [32, 48];

export function readPanelSizes(): [number, number] {
  const stored = readJson(PANEL_SIZES_KEY);
  if (Array.isArray(stored) && stored.length === 2 && stored.every((size) => typeof size === 'number' && Number.isFinite(size) && size > 0)) {
    return [stored[0] as number, stored[1] as number];
  }
  return DEFAULT_PANEL_SIZES;
}

export const writePanelSizes = (sizes: [number, number]) => writeItem(PANEL_SIZES_KEY, JSON.stringify(sizes));

/** The API's message for a failure when it has one (a problem code, or no answer at all), else the action's text. */
export function failureMessage(error: unknown, fallback: string): string {
  if (apiErrorCode(error) !== null || (isApiError(error) && error.status === 0 && !error.cancelled)) return apiErrorMessage(error);
  return fallback;
}
