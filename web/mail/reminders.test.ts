import { describe, expect, it } from 'vitest';
import { emptyDraft, presetTime, validateReminder, type PresetKey, type ReminderDraft } from './reminders';

// A Monday, 10:00 local time.
const NOW = new Date(2026, 11, 14, 10, 0);
const draft = (changes: Partial<ReminderDraft>): ReminderDraft => ({ ...emptyDraft(), ...changes });
const today = new Date(2026, 11, 14);

describe('presets', () => {
  it.each<[PresetKey, Date]>([
    ['later', new Date(2026, 11, 14, 14, 0)],
    ['tomorrow', new Date(2026, 11, 15, 10, 0)],
    ['weekend', new Date(2026, 11, 19, 10, 0)],
    ['next-week', new Date(2026, 11, 21, 10, 0)],
  ])('%s is %s', (key, at) => expect(presetTime(key, NOW)).toEqual(at));

  it('"آخر هفته" on a Saturday is the next Saturday, never today', () => {
    const saturday = new Date(2026, 11, 19, 8, 30);
    expect(presetTime('weekend', saturday)).toEqual(new Date(2026, 11, 26, 8, 30));
  });
});

describe('checking a reminder, in order', () => {
  it.each<[string, string | null, Partial<ReminderDraft>, string]>([
    ['no message', null, { preset: 'later' }, 'شناسه پیام یافت نشد'],
    ['no date', 'm1', { time: '12:00' }, 'لطفاً تاریخ را انتخاب کنید'],
    ['no time', 'm1', { date: today, time: ' ' }, 'لطفاً زمان را وارد کنید'],
    ['hour 24', 'm1', { date: today, time: '24:00' }, 'فرمت زمان نامعتبر است (باید HH:mm باشد)'],
    ['minute 60', 'm1', { date: today, time: '12:60' }, 'فرمت زمان نامعتبر است (باید HH:mm باشد)'],
    ['not a time', 'm1', { date: today, time: 'noon' }, 'فرمت زمان نامعتبر است (باید HH:mm باشد)'],
    ['a blank advance', 'm1', { preset: 'later', advance: '' }, 'زمان اطلاعرسانی باید عدد صحیح بین ۰ تا ۴۳۲۰ دقیقه باشد'],
    ['a fractional advance', 'm1', { preset: 'later', advance: '1.5' }, 'زمان اطلاعرسانی باید عدد صحیح بین ۰ تا ۴۳۲۰ دقیقه باشد'],
    ['a negative advance', 'm1', { preset: 'later', advance: '-1' }, 'زمان اطلاعرسانی باید عدد صحیح بین ۰ تا ۴۳۲۰ دقیقه باشد'],
    ['an advance over three days', 'm1', { preset: 'next-week', advance: '4321' }, 'زمان اطلاعرسانی باید عدد صحیح بین ۰ تا ۴۳۲۰ دقیقه باشد'],
    ['ten minutes ahead with fifteen minutes advance', 'm1', { date: today, time: '10:10', advance: '15' }, 'زمان اطلاعرسانی در گذشته است'],
    ['a time already past', 'm1', { date: today, time: '09:00' }, 'زمان اطلاعرسانی در گذشته است'],
  ])('refuses %s', (_name, id, changes, error) => {
    expect(validateReminder(id, draft(changes), NOW, 'Asia/Tehran')).toEqual({ ok: false, error });
  });

  it('refuses a preset that yields no date', () => {
    expect(validateReminder('m1', draft({ preset: 'later' }), NOW, 'UTC', () => new Date(NaN))).toEqual({ ok: false, error: 'تاریخ انتخاب شده نامعتبر است' });
  });

  it('sends a picked day and time in UTC with the repeat, the advance and the zone', () => {
    const checked = validateReminder('m1', draft({ date: today, time: '9:05', advance: '4320', repeat: 'daily' }), new Date(2026, 11, 10), 'Asia/Tehran');
    expect(checked).toEqual({
      ok: true,
      request: { remindAt: new Date(2026, 11, 14, 9, 5).toISOString(), remindRepeat: 'daily', notifyBeforeMinutes: 4320, timezone: 'Asia/Tehran' },
    });
  });

  it('takes a preset over a stale day and time', () => {
    const checked = validateReminder('m1', draft({ preset: 'later', advance: '0' }), NOW, 'UTC');
    expect(checked.ok && checked.request.remindAt).toBe(new Date(2026, 11, 14, 14, 0).toISOString());
  });
});
