import * as Dialog from '@radix-ui/react-dialog';
import { DialogHead } from './dialog-head';
import { useQueryClient } from '@tanstack/react-query';
import { AlarmClock } from 'lucide-react';
import { useState } from 'react';
import { toast } from 'sonner';
import { deleteReminder, setReminder } from './api';
import { JalaliDayField } from './jalali-date-picker';
import { calendarDay, dayToDate, failureMessage, persianNumber, presetTimeText, reminderTimeText, repeatLabel } from './model';
import { mergeMessage, type CachedMessage } from './queries';
import {
  CLEARED_REMINDER,
  deviceTimeZone,
  draftFromReminder,
  emptyDraft,
  MAX_ADVANCE_MINUTES,
  PRESETS,
  presetTime,
  REPEAT_CHOICES,
  validateReminder,
  type ReminderDraft,
} from './reminders';

function ReminderEditor({ message, initial, onDone }: { message: CachedMessage; initial: ReminderDraft; onDone(): void }) {
  const client = useQueryClient();
  const [draft, setDraft] = useState(initial);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const now = new Date();
  const edit = (changes: Partial<ReminderDraft>) => {
    setDraft((current) => ({ ...current, ...changes }));
    setError(null);
  };
  const submit = async () => {
    const checked = validateReminder(message.id, draft, new Date(), deviceTimeZone());
    if (!checked.ok) {
      setError(checked.error);
      return;
    }
    setSaving(true);
    try {
      const answer = await setReminder(message.id, checked.request);
      mergeMessage(client, message.id, {
        remindAt: answer.remindAt,
        remindRepeat: answer.remindRepeat,
        notifyBeforeMinutes: answer.notifyBeforeMinutes,
        reminderTimezone: answer.timezone,
      });
      toast.success('یادآور تنظیم شد');
      onDone();
    } catch (reason) {
      toast.error(failureMessage(reason, 'خطا در تنظیم یادآور'));
    } finally {
      setSaving(false);
    }
  };
  return (
    <form
      className="mail-reminder-editor"
      onSubmit={(event) => {
        event.preventDefault();
        void submit();
      }}
    >
      <fieldset className="mail-presets">
        <legend>یادآور تا</legend>
        {PRESETS.map((preset) => (
          <button
            key={preset.key}
            type="button"
            className="mail-preset"
            aria-pressed={draft.preset === preset.key}
            onClick={() => edit({ preset: preset.key, date: null, time: '' })}
          >
            <strong>{preset.label}</strong>
            <span>{presetTimeText(presetTime(preset.key, now))}</span>
          </button>
        ))}
      </fieldset>
      <fieldset className="mail-three-way">
        <legend>تکرار</legend>
        {REPEAT_CHOICES.map((choice) => (
          <label key={choice.label}>
            <input type="radio" name="remind-repeat" checked={draft.repeat === choice.value} onChange={() => edit({ repeat: choice.value })} />
            {choice.label}
          </label>
        ))}
      </fieldset>
      <label className="mail-field">
        <span>اطلاعرسانی پیش از زمان انتخاب‌شده (دقیقه)</span>
        <input
          type="number"
          min={0}
          max={MAX_ADVANCE_MINUTES}
          step={1}
          dir="ltr"
          value={draft.advance}
          onChange={(event) => edit({ advance: event.target.value })}
          aria-describedby="mail-advance-hint"
        />
        <small id="mail-advance-hint">از ۰ تا ۴۳۲۰ دقیقه (سه روز). صفر یعنی در زمان انتخاب‌شده.</small>
      </label>
      <fieldset className="mail-custom-time">
        <legend>انتخاب تاریخ و زمان</legend>
        <JalaliDayField
          label="تاریخ"
          value={draft.date ? calendarDay(draft.date) : null}
          onChange={(day) => edit({ date: day ? dayToDate(day) : null, preset: day ? null : draft.preset })}
        />
        <label className="mail-field">
          <span>زمان (24 ساعته - فرمت: HH:mm)</span>
          <input type="text" inputMode="numeric" dir="ltr" placeholder="HH:mm" value={draft.time} onChange={(event) => edit({ time: event.target.value })} />
        </label>
      </fieldset>
      {error && (
        <p className="mail-form-error" role="alert">
          {error}
        </p>
      )}
      <div className="mail-dialog-actions">
        <button type="submit" className="btn btn-primary" disabled={saving}>
          ثبت یادآور
        </button>
      </div>
    </form>
  );
}

/** "یادآور": the set reminder with edit and delete, or the editor. */
export function ReminderControl({ message }: { message: CachedMessage }) {
  const client = useQueryClient();
  const [open, setOpen] = useState(false);
  const [editing, setEditing] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const set = message.remindAt !== null;
  const remove = async () => {
    setDeleting(true);
    try {
      await deleteReminder(message.id);
      mergeMessage(client, message.id, { ...CLEARED_REMINDER });
      toast.success('یادآور حذف شد');
      setOpen(false);
    } catch (reason) {
      toast.error(failureMessage(reason, 'خطا در حذف یادآور'));
    } finally {
      setDeleting(false);
    }
  };
  const openChange = (next: boolean) => {
    setOpen(next);
    if (next) setEditing(false);
  };
  const at = set ? new Date(message.remindAt!) : null;
  return (
    <Dialog.Root open={open} onOpenChange={openChange}>
      <Dialog.Trigger asChild>
        <button type="button" className={`mail-tool ${set ? 'active' : ''}`} title="یادآور" aria-label="یادآور" aria-pressed={set}>
          <AlarmClock size={18} aria-hidden />
        </button>
      </Dialog.Trigger>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-content mail-reminder" dir="rtl" aria-describedby={undefined}>
          <DialogHead title={set && !editing ? 'یادآور فعال است' : 'یادآور'} />
          {set && !editing ? (
            <div className="mail-reminder-summary">
              <p className="mail-muted">زمان‌بندی پیام شما ثبت شده</p>
              <dl>
                <dt>تاریخ یادآوری</dt>
                <dd>{at && !Number.isNaN(at.getTime()) ? reminderTimeText(at) : '—'}</dd>
                <dt>الگوی تکرار</dt>
                <dd>{repeatLabel(message.remindRepeat)}</dd>
              </dl>
              <p>اطلاعرسانی: {persianNumber(message.notifyBeforeMinutes)} دقیقه پیش از زمان انتخاب‌شده</p>
              <div className="mail-dialog-actions">
                <button type="button" className="btn" onClick={() => setEditing(true)}>
                  ویرایش یادآور
                </button>
                <button type="button" className="btn btn-danger" disabled={deleting} onClick={() => void remove()}>
                  حذف یادآور
                </button>
              </div>
            </div>
          ) : (
            <ReminderEditor
              message={message}
              initial={set ? draftFromReminder(message.remindAt!, message.remindRepeat, message.notifyBeforeMinutes) : emptyDraft()}
              onDone={() => setOpen(false)}
            />
          )}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
