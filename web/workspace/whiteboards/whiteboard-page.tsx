import { lazy, Suspense } from 'react';
import { useParams } from 'react-router-dom';
import { pointEditorAtOwnAssets } from './asset-path';
import { WhiteboardListPage } from './whiteboard-list-page';

/** The scene editor and everything it brings load only when a board is opened. */
const WhiteboardEditor = lazy(() => {
  pointEditorAtOwnAssets();
  return import('./whiteboard-editor');
});

/** `/panel/whiteboard` lists the boards; `/panel/whiteboard/<id>` opens one. */
export function WhiteboardPage() {
  const { boardId } = useParams();
  if (!boardId) return <WhiteboardListPage />;
  return (
    <Suspense
      fallback={
        <div className="whiteboard-editor whiteboard-loading" role="status" aria-label="در حال بارگذاری">
          <div className="skeleton" />
        </div>
      }
    >
      <WhiteboardEditor boardId={boardId} />
    </Suspense>
  );
}

export const Component = WhiteboardPage;
