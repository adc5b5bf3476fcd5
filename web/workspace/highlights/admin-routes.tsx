import { useLocation, useParams } from 'react-router-dom';
import { AdminHighlightsPage } from './admin-highlights-page';
import { AdminPagesPage } from './admin-pages-page';
import { PageEditorPage } from './page-editor';

/** The administrators' highlight pages as one chunk: the list, a highlight's pages, and the page editor. */
export function HighlightAdministration() {
  const { highlightId, pageId } = useParams();
  const { pathname } = useLocation();
  if (!highlightId) return <AdminHighlightsPage />;
  if (pageId || pathname.endsWith('/pages/new')) return <PageEditorPage key={pageId ?? 'new'} />;
  return <AdminPagesPage />;
}

export const Component = HighlightAdministration;
