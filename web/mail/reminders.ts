import type { Reminder as ReminderRequest, RemindRepeat } from './api';

export type PresetKey = 'later' | 'tomorrow' | 'weekend' | 'next-week';

const HOUR_MS = 3_600_000;

export const PRESETS: readonly { key: PresetKey; label: string }[] = [
  { key: 'later', label: 'بعداً' },
  { key: 'tomorrow', label: 'فردا' },
  { key: 'weekend', label: 'آخر هفته' },
  { key: 'next-week', label: 'هفته آینده' },
];

const addDays = (date: Date, days: number) => {
  const next = new Date(date);
  next.setDate(next.getDate() + days);
  return next;
};

/** The time a preset names, counted from `now`. */
export function presetTime(key: PresetKey, now: Date): Date {
  switch (key) {
    case 'later':
      return new Date(now.getTime() + 4 * HOUR_MS);
    case 'tomorrow':
      return addDays(now, 1);
    case 'weekend': {
      // The next Saturday (getDay() 6), one to seven days ahead, at the same time of day.
      const ahead = ((6 - now.getDay() + 7) % 7) || 7;
      return addDays(now, ahead);
    }
    case 'next-week':
      return addDays(now, 7);
  }
}

export const REPEAT_CHOICES: readonly { value: RemindRepeat | null; label: string }[] = [
  { value: null, label: 'بدون تکرار' },
  { value: 'half-day', label: 'نیم روز' },
  { value: 'daily', label: 'روزانه' },
  { value: 'weekend', label: 'آخر هفته' },
];

export const MAX_ADVANCE_MINUTES = 4320;

/** What the reminder editor holds. */
export interface ReminderDraft {
  preset: PresetKey | null;
  /** The picked day (local midnight), when no preset is chosen. */
  date: Date | null;
  /** "HH:mm", 24 hours. */
  time: string;
  repeat: RemindRepeat | null;
  /** The advance in minutes as typed. */
  advance: string;
}

export const emptyDraft = (): ReminderDraft => ({ preset: null, date: null, time: '', repeat: null, advance: '0' });

/** The editor prefilled from a set reminder: its day and time, repeat and advance. */
export function draftFromReminder(remindAt: string, repeat: RemindRepeat | null, advance: number): ReminderDraft {
  const at = new Date(remindAt);
  if (Number.isNaN(at.getTime())) return { ...emptyDraft(), repeat, advance: String(advance) };
  const pad = (value: number) => String(value).padStart(2, '0');
  return {
    preset: null,
    date: new Date(at.getFullYear(), at.getMonth(), at.getDate()),
    time: `${pad(at.getHours())}:${pad(at.getMinutes())}`,
    repeat,
    advance: String(advance),
  };
}

const TIME_PATTERN = /^(\d{1,2}):(\d{1,2})$/;

/**
 * The reminder to PUT, or the first reason it cannot be set, checked in the order the editor
 * states them. `presetAt` lets a caller see a preset that yields no date.
 */
export function validateReminder(
  messageId: string | null,
  draft: ReminderDraft,
  now: Date,
  timezone: string,
  presetAt: (key: PresetKey, now: Date) => Date | null = presetTime,
): { ok: true; request: ReminderRequest } | { ok: false; error: string } {
  if (!messageId) return { ok: false, error: 'شناسه پیام یافت نشد' };
  let remindAt: Date;
  if (draft.preset) {
    const at = presetAt(draft.preset, now);
    if (!at || Number.isNaN(at.getTime())) return { ok: false, error: 'تاریخ انتخاب شده نامعتبر است' };
    remindAt = at;
  } else {
    if (!draft.date) return { ok: false, error: 'لطفاً تاریخ را انتخاب کنید' };
    const time = draft.time.trim();
    if (!time) return { ok: false, error: 'لطفاً زمان را وارد کنید' };
    const match = TIME_PATTERN.exec(time);
    const hours = match ? Number(match[1]) : NaN;
    const minutes = match ? Number(match[2]) : NaN;
    if (!match || hours > 23 || minutes > 59) return { ok: false, error: 'فرمت زمان نامعتبر است (باید HH:mm باشد)' };
    remindAt = new Date(draft.date.getFullYear(), draft.date.getMonth(), draft.date.getDate(), hours, minutes);
  }
  const advanceText = draft.advance.trim();
  const advance = Number(advanceText);
  if (advanceText === '' || !/^\d+$/.test(advanceText) || advance > MAX_ADVANCE_MINUTES) {
    return { ok: false, error: 'زمان اطلاعرسانی باید عدد صحیح بین ۰ تا ۴۳۲۰ دقیقه باشد' };
  }
  if (remindAt.getTime() - advance * 60_000 < now.getTime()) return { ok: false, error: 'زمان اطلاعرسانی در گذشته است' };
  return {
    ok: true,
    request: { remindAt: remindAt.toISOString(), remindRepeat: draft.repeat, notifyBeforeMinutes: advance, timezone },
  };
}

/** The device's IANA time zone; "UTC" when the platform does not say. */
export function deviceTimeZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || 'UTC';
  } catch {
    return 'UTC';
  }
}

export const CLEARED_REMINDER = { remindAt: null, remindRepeat: null, notifyBeforeMinutes: 0, reminderTimezone: 'UTC' } as const;
