import { useQuery, useQueryClient } from '@tanstack/react-query';
import { ChevronLeft, Plus } from 'lucide-react';
import { useState } from 'react';
import { Link, useParams } from 'react-router-dom';
import { toast } from 'sonner';
import { apiErrorMessage } from '../../core/api/api-error';
import { ConfirmDialog } from '../../core/auth/confirm-dialog';
import { adminHighlightsQuery, adminPagesQuery, deletePage, highlightKeys, updatePage } from './api';
import type { HighlightPage } from './model';
import { useOrderedList } from './ordered-table';
import './highlights.css';

/** `/account/highlights/:highlightId/pages`: a highlight's pages for administrators. */
export function AdminPagesPage() {
  const { highlightId = '' } = useParams();
  const client = useQueryClient();
  const highlights = useQuery(adminHighlightsQuery());
  const pages = useQuery(adminPagesQuery(highlightId));
  const [deleting, setDeleting] = useState<HighlightPage | null>(null);
  const [busy, setBusy] = useState(false);
  const list = useOrderedList({
    items: pages.data ?? [],
    textOf: (page) => page.title,
    queryKey: highlightKeys.adminPages(highlightId),
    save: (pageId, sortOrder) => updatePage(highlightId, pageId, { sortOrder }),
    savedText: 'ترتیب صفحات بروزرسانی شد',
  });
  const highlight = highlights.data?.find((item) => item.id === highlightId);
  const base = `/account/highlights/${encodeURIComponent(highlightId)}/pages`;

  const remove = async (page: HighlightPage) => {
    setBusy(true);
    try {
      await deletePage(highlightId, page.id);
      toast.success('صفحه حذف شد');
      setDeleting(null);
      await client.invalidateQueries({ queryKey: highlightKeys.adminPages(highlightId) });
    } catch (error) {
      console.error('Delete highlight page error:', error);
      toast.error(apiErrorMessage(error));
    } finally {
      setBusy(false);
    }
  };

  return (
    <section className="highlight-admin">
      <nav aria-label="مسیر" className="highlight-path">
        <Link to="/account/highlights">هایلایت‌ها</Link>
        <ChevronLeft size={14} aria-hidden />
        <span>صفحات{highlight ? ` ${highlight.name}` : ''}</span>
      </nav>
      <div className="highlight-toolbar">
        <input type="search" aria-label="جستجو در صفحات" placeholder="جستجو در صفحات..." value={list.search} onChange={(event) => list.setSearch(event.target.value)} />
        <Link className="btn btn-primary" to={`${base}/new`}>
          <Plus size={16} aria-hidden /> افزودن صفحه
        </Link>
      </div>
      {pages.isPending && <div className="skeleton" role="status" aria-label="در حال بارگذاری" style={{ height: '8rem' }} />}
      {pages.isError && <p role="alert">{apiErrorMessage(pages.error)}</p>}
      {pages.isSuccess && pages.data.length === 0 && (
        <div className="empty-state">
          <h2>صفحه‌ای وجود ندارد</h2>
          <p>هنوز صفحه‌ای برای این هایلایت تعریف نشده است</p>
        </div>
      )}
      {pages.isSuccess && pages.data.length > 0 && list.matching.length === 0 && <p className="highlight-muted">نتیجه‌ای یافت نشد</p>}
      {list.rows.length > 0 && (
        <table className="highlight-table" aria-label="صفحات">
          <thead>
            <tr>
              <th aria-label="ترتیب" />
              <th>عنوان</th>
              <th>وضعیت</th>
              <th aria-label="عملیات" />
            </tr>
          </thead>
          <tbody>
            {list.rows.map((page) => (
              <tr key={page.id} {...list.rowProps(page)}>
                <td>{list.handle(page)}</td>
                <td>{page.title}</td>
                <td>
                  <span className={`highlight-badge ${page.isActive ? 'on' : ''}`}>{page.isActive ? 'فعال' : 'غیرفعال'}</span>
                </td>
                <td>
                  <span className="highlight-actions">
                    <Link className="btn" to={`${base}/${encodeURIComponent(page.id)}/edit`}>
                      ویرایش
                    </Link>
                    <button type="button" className="btn btn-danger" onClick={() => setDeleting(page)}>
                      حذف
                    </button>
                  </span>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      {list.paging}
      {deleting && (
        <ConfirmDialog title="حذف صفحه" confirmLabel="حذف" busy={busy} busyLabel="در حال حذف..." onConfirm={() => void remove(deleting)} onCancel={() => setDeleting(null)}>
          <p>{`آیا مطمئن هستید که می‌خواهید صفحه «${deleting.title}» را حذف کنید؟`}</p>
          <p>این عمل غیرقابل بازگشت است.</p>
        </ConfirmDialog>
      )}
    </section>
  );
}

export const Component = AdminPagesPage;
