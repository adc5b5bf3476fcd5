import * as Dialog from '@radix-ui/react-dialog';
import { useState } from 'react';
import { ConfirmDialog } from '../../core/auth/confirm-dialog';
import { displayTitle, type StickyNote, TITLE_MAX_LENGTH } from './model';

/** "تغییر نام نوت": saves only a changed trimmed title. */
export function RenameDialog({ note, onSave, onClose }: { note: StickyNote; onSave(title: string): void; onClose(): void }) {
  const [value, setValue] = useState(note.title ?? '');
  const save = () => {
    const title = value.trim();
    if (title !== (note.title ?? '').trim()) onSave(title);
    onClose();
  };
  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-content" dir="rtl" aria-describedby={undefined}>
          <Dialog.Title className="dialog-title">تغییر نام نوت</Dialog.Title>
          <form
            onSubmit={(event) => {
              event.preventDefault();
              save();
            }}
          >
            <label className="field">
              <span>عنوان نوت</span>
              <input autoFocus value={value} maxLength={TITLE_MAX_LENGTH} placeholder={displayTitle(note)} onChange={(event) => setValue(event.target.value)} />
            </label>
            <div className="dialog-actions">
              <button type="submit" className="btn btn-primary">
                ذخیره
              </button>
              <button type="button" className="btn" onClick={onClose}>
                انصراف
              </button>
            </div>
          </form>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

export function DeleteNoteDialog({ onConfirm, onCancel }: { onConfirm(): void; onCancel(): void }) {
  return (
    <ConfirmDialog title="حذف نوت" confirmLabel="حذف" onConfirm={onConfirm} onCancel={onCancel}>
      <p>این نوت برای همیشه حذف شود؟ این عمل قابل بازگشت نیست.</p>
    </ConfirmDialog>
  );
}
