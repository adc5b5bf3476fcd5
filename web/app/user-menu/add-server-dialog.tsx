import * as Dialog from '@radix-ui/react-dialog';
import { useEffect, useRef } from 'react';
import { getSharedQueryClient } from '../../core/api/query-client';
import { ServerSetupWizard } from '../../core/auth/server-setup-wizard';
import { rollbackServer, type ServerSnapshot } from '../../core/auth/server-setup-flow';
import { setServerDialogOpen } from '../../core/profiles/server-flags';
import { reloadPage } from '../../core/shell/navigation';

/** The server-setup wizard in a dialog; each opening starts afresh, closing half-way rolls back. */
export function AddServerDialog({ open, onOpenChange }: { open: boolean; onOpenChange(open: boolean): void }) {
  const snapshot = useRef<ServerSnapshot | null>(null);

  useEffect(() => {
    setServerDialogOpen(open);
    return () => setServerDialogOpen(false);
  }, [open]);

  const close = (next: boolean) => {
    if (next) return onOpenChange(true);
    const taken = snapshot.current;
    snapshot.current = null;
    onOpenChange(false);
    if (taken) void rollbackServer(taken, reloadPage).then(reloadPage);
  };

  return (
    <Dialog.Root open={open} onOpenChange={close}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-content" dir="rtl" aria-describedby={undefined}>
          <Dialog.Title>افزودن سرور</Dialog.Title>
          {open && (
            <ServerSetupWizard
              snapshotRef={snapshot}
              onConnected={() => {
                getSharedQueryClient()?.clear();
                onOpenChange(false);
                reloadPage();
              }}
            />
          )}
          <Dialog.Close className="btn">بستن</Dialog.Close>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
