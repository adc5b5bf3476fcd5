import { ChevronLeft, ChevronRight } from 'lucide-react';
import { pagerItems } from './paging';
import { persianNumber } from '../format/persian-number';


export interface PagerProps {
  /** Rows of the whole (filtered) list. */
  total: number;
  /** What one row is called, e.g. "کلید" or "کاربر". */
  itemLabel: string;
  page: number;
  pages: number;
  onPage: (page: number) => void;
}

/** The pager under a list frame; nothing when the list fits on one page. */
export function Pager({ total, itemLabel, page, pages, onPage }: PagerProps) {
  if (pages <= 1) return null;
  return (
    <nav className="list-pager" aria-label="صفحه‌بندی">
      <span className="list-pager-summary">
        {`${persianNumber(total)} ${itemLabel} · صفحه ${persianNumber(page)} از ${persianNumber(pages)}`}
      </span>
      <div className="list-pager-buttons">
        <button type="button" className="btn" disabled={page <= 1} onClick={() => onPage(page - 1)}>
          <ChevronRight aria-hidden="true" size={16} />
          صفحه قبل
        </button>
        {pagerItems(page, pages).map((item) =>
          item.kind === 'gap' ? (
            <span key={item.key} className="list-pager-gap" role="img" aria-label="بیشتر">
              …
            </span>
          ) : (
            <button
              key={item.page}
              type="button"
              className={item.page === page ? 'btn btn-primary' : 'btn'}
              aria-current={item.page === page ? 'page' : undefined}
              aria-label={`صفحه ${persianNumber(item.page)}`}
              onClick={() => onPage(item.page)}
            >
              {persianNumber(item.page)}
            </button>
          ),
        )}
        <button type="button" className="btn" disabled={page >= pages} onClick={() => onPage(page + 1)}>
          صفحه بعد
          <ChevronLeft aria-hidden="true" size={16} />
        </button>
      </div>
    </nav>
  );
}
