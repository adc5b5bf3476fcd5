import { useEffect, useId, useRef, type ReactNode } from 'react';

interface ConfirmDialogProps {
  title: string;
  children: ReactNode;
  confirmLabel: string;
  busyLabel?: string;
  busy?: boolean;
  onConfirm(): void;
  onCancel(): void;
}

/** A small modal question with a cancel and a confirm button ("انصراف" cancels). */
export function ConfirmDialog({ title, children, confirmLabel, busyLabel, busy = false, onConfirm, onCancel }: ConfirmDialogProps) {
  const titleId = useId();
  const cancelRef = useRef<HTMLButtonElement>(null);
  useEffect(() => cancelRef.current?.focus(), []);
  return (
    <div className="dialog-overlay" onKeyDown={(event) => event.key === 'Escape' && !busy && onCancel()}>
      <div className="dialog-content" role="alertdialog" aria-modal="true" aria-labelledby={titleId}>
        <h2 id={titleId} style={{ marginTop: 0, fontSize: '1.1rem' }}>
          {title}
        </h2>
        <div>{children}</div>
        <div className="dialog-actions">
          <button type="button" className="btn btn-danger" disabled={busy} onClick={onConfirm}>
            {busy && busyLabel ? busyLabel : confirmLabel}
          </button>
          <button type="button" className="btn" ref={cancelRef} disabled={busy} onClick={onCancel}>
            انصراف
          </button>
        </div>
      </div>
    </div>
  );
}
