import * as Dialog from '@radix-ui/react-dialog';
import { useCallback, useEffect, useRef, useState, type ReactElement } from 'react';
import { useBlocker, type Location } from 'react-router-dom';
import { toast } from 'sonner';

export const UNLOAD_TEXT = 'تغییرات ذخیره نشده‌ای دارید. آیا مطمئن هستید که می‌خواهید از این صفحه خارج شوید؟';
export const SAVE_FAILED = 'خطا در ذخیره پیش‌نویس';

export interface LeaveGuardOptions {
  /** Whether leaving now would lose edits (read at the moment of leaving). */
  shouldHold(): boolean;
  /** Whether the unload prompt may be skipped (the copy was just kept by a checkpoint). */
  unloadCovered(): boolean;
  /** Whether a move inside the app leaves the draft (default: any change of path). */
  leaves?(current: Location, next: Location): boolean;
  save(): Promise<void>;
  discard(): void;
}

/**
 * Holds moves away from a draft with unsaved edits: inside the app the unsaved-changes dialog
 * decides; unloading the page asks the platform's confirmation.
 */
export function useLeaveGuard(options: LeaveGuardOptions): ReactElement {
  const latest = useRef(options);
  latest.current = options;
  const blocker = useBlocker(
    useCallback(
      ({ currentLocation, nextLocation }: { currentLocation: Location; nextLocation: Location }) =>
        (latest.current.leaves ?? ((a: Location, b: Location) => a.pathname !== b.pathname))(currentLocation, nextLocation) && latest.current.shouldHold(),
      [],
    ),
  );
  useEffect(() => {
    const onBeforeUnload = (event: BeforeUnloadEvent) => {
      if (!latest.current.shouldHold() || latest.current.unloadCovered()) return;
      event.preventDefault();
      event.returnValue = UNLOAD_TEXT;
    };
    window.addEventListener('beforeunload', onBeforeUnload);
    return () => window.removeEventListener('beforeunload', onBeforeUnload);
  }, []);
  const [saving, setSaving] = useState(false);
  const open = blocker.state === 'blocked';
  const saveAndLeave = async () => {
    setSaving(true);
    try {
      await latest.current.save();
      setSaving(false);
      if (blocker.state === 'blocked') blocker.proceed();
    } catch {
      setSaving(false);
      toast.error(SAVE_FAILED);
    }
  };
  return (
    <Dialog.Root
      open={open}
      onOpenChange={(next) => {
        if (!next && !saving && blocker.state === 'blocked') blocker.reset();
      }}
    >
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-content" dir="rtl" role="alertdialog">
          <Dialog.Title>تغییرات ذخیره نشده</Dialog.Title>
          <Dialog.Description>تغییرات ذخیره نشده‌ای دارید. ذخیره کنید یا بدون ذخیره خارج شوید؟</Dialog.Description>
          <div className="mail-dialog-actions">
            <button type="button" className="btn" disabled={saving} onClick={() => blocker.reset?.()}>
              انصراف
            </button>
            <button
              type="button"
              className="btn"
              disabled={saving}
              onClick={() => {
                latest.current.discard();
                blocker.proceed?.();
              }}
            >
              خروج بدون ذخیره
            </button>
            <button type="button" className="btn btn-primary" disabled={saving} onClick={() => void saveAndLeave()}>
              {saving ? 'در حال ذخیره...' : 'ذخیره و خروج'}
            </button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
