import * as Dialog from '@radix-ui/react-dialog';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { toast } from 'sonner';
import { apiErrorMessage } from '../../core/api/api-error';
import { groupDirectoryQuery } from '../../core/people/directory';
import { createHighlight, highlightKeys, updateHighlight, type HighlightFields } from './api';
import { HIGHLIGHT_COLORS, HIGHLIGHT_ICONS, type Highlight } from './model';

const NEW_HIGHLIGHT: HighlightFields = { name: '', icon: null, color: null, sortOrder: 0, isActive: true, groupIds: [] };

/** "افزودن هایلایت جدید" / "ویرایش هایلایت". */
export function HighlightForm({ editing, onClose }: { editing: Highlight | null; onClose(): void }) {
  const client = useQueryClient();
  const groups = useQuery(groupDirectoryQuery());
  const [fields, setFields] = useState<HighlightFields>(editing ? { ...editing } : NEW_HIGHLIGHT);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const set = (change: Partial<HighlightFields>) => setFields((current) => ({ ...current, ...change }));
  const allIds = groups.data?.map((group) => group.id) ?? [];

  const save = async () => {
    const name = fields.name.trim();
    if (!name) {
      setError('نام هایلایت الزامی است');
      return;
    }
    setSaving(true);
    try {
      const body = { ...fields, name };
      if (editing) {
        const saved = await updateHighlight(editing.id, body);
        client.setQueryData<Highlight[]>(highlightKeys.admin(), (list) => list?.map((item) => (item.id === saved.id ? saved : item)));
        toast.success('هایلایت با موفقیت به‌روزرسانی شد');
      } else {
        await createHighlight(body);
        toast.success('هایلایت با موفقیت ایجاد شد');
        await client.invalidateQueries({ queryKey: highlightKeys.admin() });
      }
      void client.invalidateQueries({ queryKey: highlightKeys.reader() });
      onClose();
    } catch (failure) {
      console.error('Save highlight error:', failure);
      toast.error(apiErrorMessage(failure));
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog.Root open onOpenChange={(open) => !open && !saving && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-content" dir="rtl">
          <Dialog.Title className="dialog-title">{editing ? 'ویرایش هایلایت' : 'افزودن هایلایت جدید'}</Dialog.Title>
          <Dialog.Description>{editing ? 'اطلاعات هایلایت را ویرایش کنید' : 'هایلایت جدید ایجاد کنید و دسترسی گروهی آن را مشخص کنید'}</Dialog.Description>
          <form
            className="highlight-form"
            onSubmit={(event) => {
              event.preventDefault();
              void save();
            }}
          >
            <label className="field">
              <span>نام هایلایت *</span>
              <input
                value={fields.name}
                placeholder="مثال: منابع انسانی، اعلانات"
                aria-invalid={error !== null}
                onChange={(event) => {
                  set({ name: event.target.value });
                  setError(null);
                }}
              />
              {error && <p className="error">{error}</p>}
            </label>
            <fieldset className="field">
              <legend>آیکون</legend>
              <div className="highlight-choices" role="group" aria-label="انتخاب آیکون">
                <button type="button" className="highlight-choice" aria-pressed={fields.icon === null} onClick={() => set({ icon: null })}>
                  بدون آیکون
                </button>
                {HIGHLIGHT_ICONS.map(({ key, label, Icon }) => (
                  <button key={key} type="button" className="highlight-choice" aria-pressed={fields.icon === key} aria-label={label} title={label} onClick={() => set({ icon: key })}>
                    <Icon size={16} aria-hidden />
                  </button>
                ))}
              </div>
            </fieldset>
            <fieldset className="field">
              <legend>رنگ</legend>
              <div className="highlight-choices" role="group" aria-label="انتخاب رنگ">
                <button type="button" className="highlight-choice" aria-pressed={fields.color === null} onClick={() => set({ color: null })}>
                  بدون رنگ
                </button>
                {HIGHLIGHT_COLORS.map(({ value, label }) => (
                  <button key={value} type="button" className="highlight-choice" aria-pressed={fields.color === value} aria-label={label} title={label} onClick={() => set({ color: value })}>
                    <span className="highlight-swatch" style={{ background: value }} aria-hidden />
                  </button>
                ))}
              </div>
            </fieldset>
            <label className="field">
              <span>ترتیب</span>
              <input type="number" step={1} value={fields.sortOrder} onChange={(event) => set({ sortOrder: Math.trunc(Number(event.target.value) || 0) })} />
            </label>
            <label>
              <input type="checkbox" checked={fields.isActive} onChange={(event) => set({ isActive: event.target.checked })} /> وضعیت: {fields.isActive ? 'فعال' : 'غیرفعال'}
            </label>
            <fieldset className="field">
              <legend>گروه‌های مجاز</legend>
              {groups.isPending && <p>در حال بارگذاری گروه‌ها...</p>}
              {groups.isSuccess && groups.data.length === 0 && <p>هیچ گروهی وجود ندارد</p>}
              {groups.isSuccess && groups.data.length > 0 && (
                <>
                  <div className="highlight-toolbar">
                    <button type="button" className="btn" onClick={() => set({ groupIds: allIds })}>
                      انتخاب همه
                    </button>
                    <button type="button" className="btn" onClick={() => set({ groupIds: [] })}>
                      لغو همه
                    </button>
                  </div>
                  <div className="highlight-groups">
                    {groups.data.map((group) => (
                      <label key={group.id}>
                        <input
                          type="checkbox"
                          checked={fields.groupIds.includes(group.id)}
                          onChange={(event) =>
                            set({ groupIds: event.target.checked ? [...fields.groupIds, group.id] : fields.groupIds.filter((id) => id !== group.id) })
                          }
                        />{' '}
                        {group.name}
                      </label>
                    ))}
                  </div>
                </>
              )}
            </fieldset>
            <div className="dialog-actions">
              <button type="submit" className="btn btn-primary" disabled={saving}>
                {saving ? 'در حال ذخیره...' : editing ? 'ذخیره تغییرات' : 'ایجاد هایلایت'}
              </button>
              <button type="button" className="btn" disabled={saving} onClick={onClose}>
                انصراف
              </button>
            </div>
          </form>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
