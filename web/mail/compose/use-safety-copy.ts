import { useEffect, useRef } from 'react';
import { toast } from 'sonner';
import { registerDraftCheckpoint } from '../../core/session/organization-switch';
import type { DraftStore } from './draft-store';
import { removeSafetyCopy, writeSafetyCopy, type SafetyCopy } from './safety-copy';

export const CHECKPOINT_FAILED = 'پیش‌نویس روی این دستگاه نگه داشته نشد؛ سازمان تغییر نکرد. پیش‌نویس را ذخیره یا ارسال کنید.';

/** How long after an edit its safety copy is written. */
export const SAFETY_COPY_DELAY_MS = 2000;

export interface SafetyCopyWriter {
  /** Called on every edit: the copy is written 2 s after the first edit not yet in it. */
  touch(): void;
  /** Writes the copy now (a checkpoint, leaving the page); false when the storage did not keep it. */
  writeNow(): boolean;
  remove(): void;
  /** Whether the last checkpoint kept the draft as it is now. */
  coveredByCheckpoint(): boolean;
}

/**
 * Keeps the draft's local copy while it has unsaved edits: 2 s after an edit, at once at
 * an organization switch's checkpoint and when the page is hidden or unloaded. The draft is read
 * at that moment (through `build`), never from an earlier poll.
 */
export function useSafetyCopy(key: string | null, store: DraftStore, build: () => SafetyCopy): SafetyCopyWriter {
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const checkpointRevision = useRef<number | null>(null);
  const buildRef = useRef(build);
  buildRef.current = build;
  // The slot is this page's organization and person, fixed once known: after an organization
  // switch the page may still render (and hide) under the next one, whose slot it must not write.
  const keyRef = useRef(key);
  if (keyRef.current === null) keyRef.current = key;

  const writer = useRef<SafetyCopyWriter>({
    touch() {
      // Long typing is kept every 2 s, not only once the typing stops.
      if (timer.current) return;
      timer.current = setTimeout(() => writer.current.writeNow(), SAFETY_COPY_DELAY_MS);
    },
    writeNow() {
      if (timer.current) clearTimeout(timer.current);
      timer.current = null;
      const state = store.state;
      if (!keyRef.current || !state.dirty || state.status === 'sent') return true;
      return writeSafetyCopy(keyRef.current, buildRef.current());
    },
    remove() {
      if (timer.current) clearTimeout(timer.current);
      timer.current = null;
      if (keyRef.current) removeSafetyCopy(keyRef.current);
    },
    coveredByCheckpoint: () => checkpointRevision.current === store.state.revision,
  });

  useEffect(() => {
    const current = writer.current;
    const unregister = registerDraftCheckpoint(() => {
      if (!current.writeNow()) {
        // The draft is not kept anywhere yet: the switch stops, and leaving still asks first.
        toast.error(CHECKPOINT_FAILED);
        throw new Error('Draft checkpoint error: the safety copy could not be written');
      }
      checkpointRevision.current = store.state.revision;
    });
    const onHide = () => current.writeNow();
    window.addEventListener('pagehide', onHide);
    return () => {
      unregister();
      window.removeEventListener('pagehide', onHide);
      if (timer.current) {
        // Leaving the page with a write pending: keep what was typed.
        current.writeNow();
      }
    };
  }, [store]);
  return writer.current;
}
