import { lazy, Suspense, useState } from 'react';
import { calendarDay, dayToDate } from './model';

const PersianDayPicker = lazy(() => import('./persian-day-picker'));

const dayText = new Intl.DateTimeFormat('fa-IR-u-ca-persian', { day: 'numeric', month: 'long', year: 'numeric' });

/** A calendar day from the Persian calendar, as "YYYY-MM-DD"; its own label, pick and clear buttons. */
export function JalaliDayField({ label, value, onChange }: { label: string; value: string | null; onChange(day: string | null): void }) {
  const [open, setOpen] = useState(false);
  const picked = value ? dayToDate(value) : undefined;
  return (
    <fieldset className="mail-day-field">
      <legend>{label}</legend>
      <div className="mail-day-row">
        <button type="button" className="btn" aria-expanded={open} aria-label={`${label}: انتخاب تاریخ`} onClick={() => setOpen((shown) => !shown)}>
          {picked ? dayText.format(picked) : 'انتخاب تاریخ'}
        </button>
        {value && (
          <button type="button" className="btn-link" onClick={() => onChange(null)} aria-label={`${label}: پاک کردن تاریخ`}>
            پاک کردن تاریخ
          </button>
        )}
      </div>
      {open && (
        <Suspense fallback={<div className="skeleton" style={{ height: '14rem' }} aria-hidden="true" />}>
          <PersianDayPicker
            selected={picked}
            onSelect={(date) => {
              onChange(date ? calendarDay(date) : null);
              setOpen(false);
            }}
          />
        </Suspense>
      )}
    </fieldset>
  );
}
