import { lazy, Suspense } from 'react';
import { useShareDock } from '../../core/shell/share-dock';

const NoteShareDock = lazy(() => import('../../workspace/sticky-notes/share-dock'));

/** The sticky-note share dock, loaded the first time a note is posted. */
export function ShareDockSlot() {
  const dock = useShareDock();
  if (!dock) return null;
  return (
    <Suspense fallback={null}>
      <NoteShareDock noteId={dock.noteId} />
    </Suspense>
  );
}
