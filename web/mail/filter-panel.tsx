import * as Dialog from '@radix-ui/react-dialog';
import { DialogHead } from './dialog-head';
import { Filter } from 'lucide-react';
import { useState } from 'react';
import type { MailFilters, MailTag } from './api';
import { JalaliDayField } from './jalali-date-picker';
import { activeFilterCount, clearedFilters, persianNumber, type ThreeWay } from './model';
import { PeoplePicker } from './people-picker';

function ThreeWayChoice({ legend, yes, no, value, onChange }: { legend: string; yes: string; no: string; value: ThreeWay; onChange(value: ThreeWay): void }) {
  const choices: [ThreeWay, string][] = [
    [null, 'همه'],
    [true, yes],
    [false, no],
  ];
  return (
    <fieldset className="mail-three-way">
      <legend>{legend}</legend>
      {choices.map(([choice, label]) => (
        <label key={label}>
          <input type="radio" name={legend} checked={value === choice} onChange={() => onChange(choice)} />
          {label}
        </label>
      ))}
    </fieldset>
  );
}

/**
 * "فیلتر پیام‌ها": the edits apply only on "اعمال فیلتر"; "پاک کردن همه" clears every filter but the
 * search. Tags are offered from the loaded messages.
 */
export function FilterPanel({ filters, tags, onApply }: { filters: MailFilters; tags: readonly MailTag[]; onApply(filters: MailFilters): void }) {
  const [open, setOpen] = useState(false);
  const [draft, setDraft] = useState(filters);
  const count = activeFilterCount(filters);
  const edit = (changes: Partial<MailFilters>) => setDraft((current) => ({ ...current, ...changes }));
  const openChange = (next: boolean) => {
    if (next) setDraft(filters);
    setOpen(next);
  };
  return (
    <Dialog.Root open={open} onOpenChange={openChange}>
      <Dialog.Trigger asChild>
        <button type="button" className="btn mail-filter-button" aria-label={count > 0 ? `فیلتر پیام‌ها، ${persianNumber(count)} فیلتر فعال` : 'فیلتر پیام‌ها'}>
          <Filter size={16} aria-hidden />
          {count > 0 && <span className="mail-badge">{persianNumber(count)}</span>}
        </button>
      </Dialog.Trigger>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-content mail-filter-panel" dir="rtl" aria-describedby={undefined}>
          <DialogHead title="فیلتر پیام‌ها">
            {activeFilterCount(draft) > 0 && <span className="mail-chip">{persianNumber(activeFilterCount(draft))} فیلتر فعال</span>}
          </DialogHead>
          <div className="mail-filter-dates">
            <JalaliDayField label="از تاریخ" value={draft.dateFrom} onChange={(dateFrom) => edit({ dateFrom })} />
            <JalaliDayField label="تا تاریخ" value={draft.dateTo} onChange={(dateTo) => edit({ dateTo })} />
          </div>
          <PeoplePicker label="فرستنده" placeholder="انتخاب فرستنده..." selected={draft.senderIds} onChange={(senderIds) => edit({ senderIds })} />
          <PeoplePicker label="گیرنده" placeholder="انتخاب گیرنده..." selected={draft.recipientIds} onChange={(recipientIds) => edit({ recipientIds })} />
          <fieldset className="mail-tags">
            <legend>تگ‌ها</legend>
            {tags.length === 0 && <span className="mail-muted">تگی یافت نشد</span>}
            {tags.map((tag) => {
              const on = draft.tagIds.includes(tag.id);
              return (
                <button
                  key={tag.id}
                  type="button"
                  className="mail-chip"
                  aria-pressed={on}
                  onClick={() => edit({ tagIds: on ? draft.tagIds.filter((id) => id !== tag.id) : [...draft.tagIds, tag.id] })}
                >
                  {tag.name}
                </button>
              );
            })}
          </fieldset>
          <ThreeWayChoice legend="وضعیت خواندن" yes="خوانده شده" no="خوانده نشده" value={draft.isRead} onChange={(isRead) => edit({ isRead })} />
          <ThreeWayChoice legend="بوکمارک" yes="بوکمارک شده" no="بوکمارک نشده" value={draft.isBookmarked} onChange={(isBookmarked) => edit({ isBookmarked })} />
          <ThreeWayChoice legend="یادآوری" yes="دارای یادآوری" no="بدون یادآوری" value={draft.hasReminder} onChange={(hasReminder) => edit({ hasReminder })} />
          <div className="mail-dialog-actions">
            <button
              type="button"
              className="btn"
              onClick={() => {
                const cleared = clearedFilters(filters);
                setDraft(cleared);
                onApply(cleared);
              }}
            >
              پاک کردن همه
            </button>
            <button
              type="button"
              className="btn btn-primary"
              onClick={() => {
                // The search box owns the search text: it is kept as it is now.
                onApply({ ...draft, searchQuery: filters.searchQuery });
                setOpen(false);
              }}
            >
              اعمال فیلتر
            </button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
