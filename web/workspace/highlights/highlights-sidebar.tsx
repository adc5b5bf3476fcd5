import { useQuery } from '@tanstack/react-query';
import { useSearchParams } from 'react-router-dom';
import { readerHighlightsQuery, readerPagesQuery } from './api';
import { iconOf, knownColor } from './model';
import './highlights.css';

/** The reader's two-level side list: the highlights, then the chosen one's pages. */
export function HighlightsSidebar() {
  const [params, setParams] = useSearchParams();
  const highlightId = params.get('highlightId');
  const pageId = params.get('pageId');
  const highlights = useQuery(readerHighlightsQuery());
  const pages = useQuery(readerPagesQuery(highlightId));
  const chosen = highlights.data?.find((item) => item.id === highlightId);
  return (
    <div className="highlight-side">
      <nav aria-label="هایلایت‌ها">
        {highlights.isPending && <p className="highlight-muted">در حال بارگذاری...</p>}
        <ul>
          {highlights.data?.map((item) => {
            const Icon = iconOf(item.icon);
            return (
              <li key={item.id}>
                <button
                  type="button"
                  className="highlight-side-item"
                  aria-current={item.id === highlightId ? 'true' : undefined}
                  onClick={() => setParams({ highlightId: item.id })}
                >
                  <Icon size={16} aria-hidden style={{ color: knownColor(item.color) ?? undefined }} />
                  {item.name}
                </button>
              </li>
            );
          })}
        </ul>
      </nav>
      {chosen && (
        <nav aria-label={`صفحات ${chosen.name}`}>
          <h3 className="highlight-side-heading">{`صفحات ${chosen.name}`}</h3>
          {pages.isPending && <p className="highlight-muted">در حال بارگذاری...</p>}
          <ul>
            {pages.data?.map((page) => (
              <li key={page.id}>
                <button
                  type="button"
                  className="highlight-side-item"
                  aria-current={page.id === pageId ? 'page' : undefined}
                  onClick={() => setParams({ highlightId: chosen.id, pageId: page.id })}
                >
                  {page.title}
                </button>
              </li>
            ))}
          </ul>
        </nav>
      )}
    </div>
  );
}

export default HighlightsSidebar;
