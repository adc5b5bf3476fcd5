import { useQuery } from '@tanstack/react-query';
import { ChevronLeft, PanelRight } from 'lucide-react';
import { useContext, useMemo } from 'react';
import { useSearchParams } from 'react-router-dom';
import { sanitizeMessageHtml } from '../../core/html/sanitize';
import { useNarrowLayout } from '../../core/shell/layout';
import { PanelMenuContext } from '../../core/shell/panel/panel-menu';
import { readerHighlightsQuery, readerPageQuery, readerPagesQuery } from './api';
import { readerView } from './model';
import './highlights.css';

/** `/panel/highlights`: the chosen highlight page's content, or why there is none. */
export function HighlightsReaderPage() {
  const [params] = useSearchParams();
  const highlightId = params.get('highlightId');
  const pageId = params.get('pageId');
  const narrow = useNarrowLayout();
  const openMenu = useContext(PanelMenuContext);
  const highlights = useQuery(readerHighlightsQuery());
  const pages = useQuery(readerPagesQuery(highlightId));
  const page = useQuery(readerPageQuery(highlightId, pageId));
  const view = readerView({ highlights, highlightId, pages, pageId, page });
  const html = useMemo(() => (view.kind === 'page' ? sanitizeMessageHtml(view.page.content) : ''), [view]);

  return (
    <main className="highlight-reader" aria-label="هایلایت‌ها">
      {narrow && openMenu && (
        <button type="button" className="btn highlight-choose" onClick={openMenu}>
          <PanelRight size={16} aria-hidden /> انتخاب هایلایت و صفحه
        </button>
      )}
      {view.kind === 'loading' && (
        <div role="status" aria-label="در حال بارگذاری محتوا" className="highlight-loading">
          <div className="skeleton" />
          <div className="skeleton" />
          <div className="skeleton" />
        </div>
      )}
      {view.kind === 'message' && (
        <section className="empty-state">
          <h2>{view.title}</h2>
          {view.text && <p>{view.text}</p>}
        </section>
      )}
      {view.kind === 'choose-page' && (
        <section className="empty-state">
          <h2>{view.name}</h2>
          <p>یک صفحه از نوار کناری انتخاب کنید تا محتوای آن اینجا نمایش داده شود</p>
        </section>
      )}
      {view.kind === 'page' && (
        <article className="highlight-article">
          <nav aria-label="مسیر" className="highlight-path">
            <span>هایلایت‌ها</span>
            <ChevronLeft size={14} aria-hidden />
            <span>{view.highlight.name}</span>
            <ChevronLeft size={14} aria-hidden />
            <span>{view.page.title}</span>
          </nav>
          <h1>{view.page.title}</h1>
          <div className="highlight-content" dangerouslySetInnerHTML={{ __html: html }} />
        </article>
      )}
    </main>
  );
}

export const Component = HighlightsReaderPage;
