import * as Dialog from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import type { ReactNode } from 'react';

/** A mail dialog's title line with its close button ("بستن"); `children` sit between them. */
export function DialogHead({ title, children }: { title: string; children?: ReactNode }) {
  return (
    <div className="mail-dialog-head">
      <Dialog.Title>{title}</Dialog.Title>
      {children}
      <Dialog.Close className="mail-icon-button" aria-label="بستن">
        <X size={18} aria-hidden />
      </Dialog.Close>
    </div>
  );
}
