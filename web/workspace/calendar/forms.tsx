import { useMutation, useQueryClient } from '@tanstack/react-query';
import { useState, type FormEvent } from 'react';
import { toast } from 'sonner';
import { isCancelledError } from '../../core/api/api-error';
import { EmojiImage } from '../../core/emoji';
import { DialogActions, ModalDialog } from '../../core/dialog/modal-dialog';
import { PeoplePicker } from '../../mail/people-picker';
import { failureMessage } from '../../mail/model';
import {
  createOrgEvent,
  createPersonalDate,
  deleteOrgEvent,
  deletePersonalDate,
  updateOrgEvent,
  updatePersonalDate,
  type PersonalDatePayload,
} from './api';
import { EMOJI_PALETTE } from './emoji-palette';
import { gregorianText, jalaliText, toGregorian, type JalaliDay } from './jalali';
import { dayAndMonth, fullDate } from './labels';
import type { DayItem } from './model';
import { refreshOrgEvents, refreshPersonalDates } from './queries';

const TITLE_LIMIT = 200;
const DESCRIPTION_LIMIT = 2000;

/** The date fields every calendar write carries. */
export function datePayload(day: JalaliDay) {
  return { jalaliDate: jalaliText(day), gregorianDate: gregorianText(toGregorian(day)), dateString: dayAndMonth(day) };
}

function showFailure(error: unknown, fallback: string): void {
  if (!isCancelledError(error)) toast.error(failureMessage(error, fallback));
}

function Switch({ label, checked, onChange, disabled }: { label: string; checked: boolean; onChange(value: boolean): void; disabled?: boolean }) {
  return (
    <label className="calendar-switch">
      <input type="checkbox" role="switch" checked={checked} disabled={disabled} onChange={(event) => onChange(event.target.checked)} />
      {label}
    </label>
  );
}

/** The administrators' form for one organization event, new or edited. */
export function OrgEventDialog({ day, event, onClose }: { day: JalaliDay; event: DayItem | null; onClose(): void }) {
  const client = useQueryClient();
  const [title, setTitle] = useState(event?.title ?? '');
  const [isHoliday, setHoliday] = useState(event?.isHoliday ?? false);
  const [reoccur, setReoccur] = useState(event?.reoccur ?? true);
  const [error, setError] = useState<string | null>(null);
  const save = useMutation({
    mutationFn: () => {
      const payload = { title: title.trim(), isHoliday, reoccur, ...datePayload(day) };
      return event ? updateOrgEvent(event.id, payload) : createOrgEvent(payload);
    },
    onSuccess: () => {
      toast.success(event ? 'رویداد با موفقیت ویرایش شد' : 'رویداد با موفقیت ثبت شد');
      void refreshOrgEvents(client);
      onClose();
    },
    onError: (failure) => showFailure(failure, event ? 'خطا در ویرایش رویداد' : 'خطا در ثبت رویداد'),
  });
  const submit = (submitted?: FormEvent) => {
    submitted?.preventDefault();
    if (!title.trim()) return setError('عنوان رویداد الزامی است');
    save.mutate();
  };
  const heading = event ? 'ویرایش رویداد' : 'افزودن رویداد';
  return (
    <ModalDialog open onOpenChange={(open) => !open && onClose()} title={heading} description={`تاریخ: ${fullDate(day)}`}>
      <form className="calendar-form" onSubmit={submit}>
        <label className="field">
          عنوان رویداد
          <input
            value={title}
            autoFocus
            maxLength={TITLE_LIMIT}
            aria-invalid={error !== null || undefined}
            onChange={(change) => {
              setTitle(change.target.value);
              setError(null);
            }}
          />
        </label>
        {error && <span className="calendar-field-error" role="alert">{error}</span>}
        <Switch label="تعطیل رسمی" checked={isHoliday} onChange={setHoliday} />
        <Switch label="تکرار سالانه" checked={reoccur} onChange={setReoccur} />
      </form>
      <DialogActions label={heading} disabled={save.isPending} onConfirm={() => submit()} />
    </ModalDialog>
  );
}

/** Asks before an organization event is deleted for everyone. */
export function DeleteOrgEventDialog({ event, onClose }: { event: DayItem; onClose(): void }) {
  const client = useQueryClient();
  const remove = useMutation({
    mutationFn: () => deleteOrgEvent(event.id),
    onSuccess: () => {
      toast.success('رویداد حذف شد');
      void refreshOrgEvents(client);
      onClose();
    },
    onError: (failure) => showFailure(failure, 'خطا در حذف رویداد'),
  });
  return (
    <ModalDialog open alert onOpenChange={(open) => !open && onClose()} title="حذف رویداد" description={`این رویداد برای همه اعضای سازمان حذف می‌شود و قابل بازگردانی نیست. «${event.title}»`}>
      <DialogActions label="حذف" danger disabled={remove.isPending} onConfirm={() => remove.mutate()} />
    </ModalDialog>
  );
}

export type PersonalFormMode = 'quick' | 'full';

/**
 * A personal date, new or the person's own: the quick form (emoji, title, yearly) from the
 * heart or an emoji, or the full form (title, description, yearly, sharing when new). A date
 * shared by a colleague opens read-only: only its owner changes it.
 */
export function PersonalDateDialog({
  day,
  mode,
  item,
  onClose,
}: {
  day: JalaliDay;
  mode: PersonalFormMode;
  item: DayItem | null;
  onClose(): void;
}) {
  const client = useQueryClient();
  const readOnly = item !== null && !item.editable;
  const [emoji, setEmoji] = useState<string | null>(item?.emoji ?? null);
  const [title, setTitle] = useState(item?.title ?? '');
  const [description, setDescription] = useState(item?.description ?? '');
  const [reoccur, setReoccur] = useState(item?.reoccur ?? false);
  const [shareWith, setShareWith] = useState<string[]>([]);
  const [errors, setErrors] = useState<{ emoji?: string; title?: string }>({});
  const [confirmDelete, setConfirmDelete] = useState(false);

  const save = useMutation({
    mutationFn: () => {
      const payload: PersonalDatePayload = {
        title: title.trim(),
        reoccur,
        description: mode === 'quick' ? (item?.description ?? null) : description.trim() || null,
        emoji: mode === 'quick' ? emoji : (item?.emoji ?? null),
        ...datePayload(day),
        ...(mode === 'full' && !item ? { shareWith } : {}),
      };
      return item ? updatePersonalDate(item.id, payload) : createPersonalDate(payload);
    },
    onSuccess: () => {
      toast.success(item ? 'رویداد ویرایش شد' : 'رویداد ثبت شد');
      void refreshPersonalDates(client);
      onClose();
    },
    onError: (failure) => showFailure(failure, item ? 'خطا در ویرایش تاریخ' : 'خطا در ثبت تاریخ'),
  });
  const remove = useMutation({
    mutationFn: () => deletePersonalDate(item!.id),
    onSuccess: () => {
      toast.success('تاریخ حذف شد');
      void refreshPersonalDates(client);
      onClose();
    },
    onError: (failure) => showFailure(failure, 'خطا در حذف تاریخ'),
  });

  const submit = (submitted?: FormEvent) => {
    submitted?.preventDefault();
    const found: typeof errors = {};
    if (mode === 'quick' && !emoji) found.emoji = 'انتخاب ایموجی الزامی است';
    if (!title.trim()) found.title = 'عنوان تاریخ الزامی است';
    setErrors(found);
    if (Object.keys(found).length === 0) save.mutate();
  };

  if (confirmDelete && item) {
    return (
      <ModalDialog
        open
        alert
        onOpenChange={(open) => !open && setConfirmDelete(false)}
        title="حذف تاریخ"
        description="این تاریخ برای شما و همه کسانی که با آن‌ها به اشتراک گذاشته‌اید حذف می‌شود و قابل بازگردانی نیست."
      >
        <DialogActions label="حذف" danger disabled={remove.isPending} onConfirm={() => remove.mutate()} />
      </ModalDialog>
    );
  }

  const subtitle = readOnly ? `به اشتراک گذاشته‌شده توسط ${item.sharedBy}` : item ? 'ویرایش رویداد شخصی' : 'رویداد شخصی';
  return (
    <ModalDialog open onOpenChange={(open) => !open && onClose()} title={fullDate(day)} description={subtitle}>
      {readOnly ? (
        <div className="calendar-form">
          <p className="calendar-readonly-title">
            {item.emoji && <EmojiImage emoji={item.emoji} size={24} />} {item.title}
          </p>
          {item.description && <p>{item.description}</p>}
          <p className="calendar-muted">{item.reoccur ? 'تکرار سالانه' : 'بدون تکرار'}</p>
          <div className="dialog-actions">
            <button type="button" className="btn" autoFocus onClick={onClose}>
              بستن
            </button>
          </div>
        </div>
      ) : (
        <>
          <form className="calendar-form" onSubmit={submit}>
            {mode === 'quick' && (
              <fieldset className="calendar-emoji-palette" aria-invalid={errors.emoji !== undefined || undefined}>
                <legend>ایموجی</legend>
                <div role="radiogroup" aria-label="ایموجی">
                  {EMOJI_PALETTE.map((choice, index) => (
                    <button
                      key={index}
                      type="button"
                      role="radio"
                      aria-checked={emoji === choice && EMOJI_PALETTE.indexOf(choice) === index}
                      aria-label={choice}
                      className={emoji === choice && EMOJI_PALETTE.indexOf(choice) === index ? 'selected' : undefined}
                      onClick={() => {
                        setEmoji(choice);
                        setErrors((current) => ({ ...current, emoji: undefined }));
                      }}
                    >
                      <EmojiImage emoji={choice} size={22} />
                    </button>
                  ))}
                </div>
                {errors.emoji && <span className="calendar-field-error" role="alert">{errors.emoji}</span>}
              </fieldset>
            )}
            <label className="field">
              عنوان
              <input
                value={title}
                autoFocus={mode === 'full'}
                maxLength={TITLE_LIMIT}
                aria-invalid={errors.title !== undefined || undefined}
                onChange={(change) => {
                  setTitle(change.target.value);
                  setErrors((current) => ({ ...current, title: undefined }));
                }}
              />
            </label>
            {errors.title && <span className="calendar-field-error" role="alert">{errors.title}</span>}
            {mode === 'full' && (
              <label className="field">
                توضیحات (اختیاری)
                <textarea value={description} maxLength={DESCRIPTION_LIMIT} rows={3} onChange={(change) => setDescription(change.target.value)} />
              </label>
            )}
            <Switch label="تکرار سالانه" checked={reoccur} onChange={setReoccur} />
            {mode === 'full' && !item && (
              <PeoplePicker label="اشتراک با (اختیاری)" placeholder="جستجوی همکار" selected={shareWith} onChange={setShareWith} />
            )}
            <button type="submit" hidden aria-hidden tabIndex={-1} />
          </form>
          <DialogActions label="ذخیره" disabled={save.isPending} onConfirm={() => submit()} />
          {item && (
            <button type="button" className="btn btn-danger calendar-delete" onClick={() => setConfirmDelete(true)}>
              حذف تاریخ
            </button>
          )}
        </>
      )}
    </ModalDialog>
  );
}
