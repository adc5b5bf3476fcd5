import * as Dialog from '@radix-ui/react-dialog';
import { DialogHead } from '../../mail/dialog-head';

/** "Are you sure" before deleting a card: "انصراف" keeps it, "حذف" confirms. */
export function ConfirmDeleteDialog({
  open,
  title,
  text,
  busy = false,
  onCancel,
  onConfirm,
}: {
  open: boolean;
  title: string;
  text: string;
  busy?: boolean;
  onCancel(): void;
  onConfirm(): void;
}) {
  return (
    <Dialog.Root open={open} onOpenChange={(next) => !next && onCancel()}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-content" dir="rtl" role="alertdialog">
          <DialogHead title={title} />
          <Dialog.Description>{text}</Dialog.Description>
          <div className="mail-dialog-actions">
            <Dialog.Close className="btn">انصراف</Dialog.Close>
            <button type="button" className="btn btn-danger" disabled={busy} onClick={onConfirm}>
              حذف
            </button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
