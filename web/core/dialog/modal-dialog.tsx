import * as Dialog from '@radix-ui/react-dialog';
import type { ReactNode } from 'react';

/** A right-to-left modal with its title; `description` is read out with it. */
export function ModalDialog({
  open,
  onOpenChange,
  title,
  description,
  alert = false,
  className,
  children,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  description?: ReactNode;
  alert?: boolean;
  /** Classes added to the dialog's own. */
  className?: string;
  children: ReactNode;
}) {
  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content
          className={className ? `dialog-content ${className}` : 'dialog-content'}
          dir="rtl"
          role={alert ? 'alertdialog' : 'dialog'}
          {...(description === undefined ? { 'aria-describedby': undefined } : {})}
        >
          <Dialog.Title>{title}</Dialog.Title>
          {description !== undefined && <Dialog.Description>{description}</Dialog.Description>}
          {children}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

/** The action row of a modal: the main button first, then "انصراف". */
export function DialogActions({
  label,
  onConfirm,
  disabled = false,
  danger = false,
}: {
  label: string;
  onConfirm: () => void;
  disabled?: boolean;
  danger?: boolean;
}) {
  return (
    <div className="dialog-actions">
      <button type="button" className={danger ? 'btn btn-danger' : 'btn btn-primary'} disabled={disabled} onClick={onConfirm}>
        {label}
      </button>
      <Dialog.Close className="btn">انصراف</Dialog.Close>
    </div>
  );
}
