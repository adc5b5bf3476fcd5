import { registerDraftCheckpoint } from '../../core/session/organization-switch';
import type { NoteSaver } from './note-saver';

export const FLUSH_INTERVAL_MS = 5000;

/**
 * While the board is open: a save round every 5 s, one before the organization changes (the
 * switch waits for it), a question before the page unloads with changes, and a last round when
 * the board closes (the returned stop).
 */
export function startSaveRounds(saver: NoteSaver, target: Window = window): () => void {
  const timer = setInterval(() => void saver.flush(), FLUSH_INTERVAL_MS);
  const unregister = registerDraftCheckpoint(() => saver.flush({ force: true }));
  const onBeforeUnload = (event: BeforeUnloadEvent) => {
    if (!saver.hasPending) return;
    event.preventDefault();
    event.returnValue = '';
  };
  target.addEventListener('beforeunload', onBeforeUnload);
  return () => {
    clearInterval(timer);
    unregister();
    target.removeEventListener('beforeunload', onBeforeUnload);
    void saver.flush({ force: true });
  };
}
