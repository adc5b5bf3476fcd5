import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Plus } from 'lucide-react';
import { useState } from 'react';
import { Link } from 'react-router-dom';
import { toast } from 'sonner';
import { apiErrorMessage } from '../../core/api/api-error';
import { ConfirmDialog } from '../../core/auth/confirm-dialog';
import { groupDirectoryQuery } from '../../core/people/directory';
import { persianNumber } from '../../core/format/persian-number';
import { adminHighlightsQuery, deleteHighlight, highlightKeys, updateHighlight } from './api';
import { HighlightForm } from './highlight-form';
import { iconOf, knownColor, HIGHLIGHT_COLORS, type Highlight } from './model';
import { useOrderedList } from './ordered-table';
import './highlights.css';

function groupNames(ids: readonly string[], names: Map<string, string>): string {
  if (ids.length === 0) return '—';
  const shown = ids.slice(0, 2).map((id) => names.get(id) ?? '…');
  return ids.length > 2 ? `${shown.join('، ')} +${persianNumber(ids.length - 2)}` : shown.join('، ');
}

/** `/account/highlights`: the administrators' list of highlights. */
export function AdminHighlightsPage() {
  const client = useQueryClient();
  const highlights = useQuery(adminHighlightsQuery());
  const groups = useQuery(groupDirectoryQuery());
  const names = new Map((groups.data ?? []).map((group) => [group.id, group.name]));
  const [form, setForm] = useState<{ editing: Highlight | null } | null>(null);
  const [deleting, setDeleting] = useState<Highlight | null>(null);
  const [busy, setBusy] = useState(false);
  const list = useOrderedList({
    items: highlights.data ?? [],
    textOf: (item) => item.name,
    queryKey: highlightKeys.admin(),
    save: (id, sortOrder) => updateHighlight(id, { sortOrder }),
    savedText: 'ترتیب هایلایت‌ها بروزرسانی شد',
  });

  const remove = async (highlight: Highlight) => {
    setBusy(true);
    try {
      await deleteHighlight(highlight.id);
      toast.success('هایلایت با موفقیت حذف شد');
      setDeleting(null);
      await client.invalidateQueries({ queryKey: highlightKeys.admin() });
    } catch (error) {
      console.error('Delete highlight error:', error);
      toast.error(apiErrorMessage(error));
    } finally {
      setBusy(false);
    }
  };

  const empty = highlights.isSuccess && highlights.data.length === 0;
  return (
    <section className="highlight-admin">
      <div className="highlight-toolbar">
        <input type="search" aria-label="جستجو در هایلایت‌ها" placeholder="جستجو در هایلایت‌ها..." value={list.search} onChange={(event) => list.setSearch(event.target.value)} />
        <button type="button" className="btn btn-primary" onClick={() => setForm({ editing: null })}>
          <Plus size={16} aria-hidden /> افزودن هایلایت
        </button>
      </div>
      {highlights.isPending && <div className="skeleton" role="status" aria-label="در حال بارگذاری" style={{ height: '8rem' }} />}
      {highlights.isError && <p role="alert">{apiErrorMessage(highlights.error)}</p>}
      {empty && (
        <div className="empty-state">
          <h2>هیچ هایلایتی وجود ندارد</h2>
          <p>برای شروع، اولین هایلایت را ایجاد کنید</p>
          <button type="button" className="btn btn-primary" onClick={() => setForm({ editing: null })}>
            افزودن هایلایت
          </button>
        </div>
      )}
      {highlights.isSuccess && !empty && list.matching.length === 0 && <p className="highlight-muted">نتیجه‌ای یافت نشد</p>}
      {list.rows.length > 0 && (
        <table className="highlight-table" aria-label="هایلایت‌ها">
          <thead>
            <tr>
              <th aria-label="ترتیب" />
              <th>هایلایت</th>
              <th>رنگ</th>
              <th>وضعیت</th>
              <th>گروه‌های مجاز</th>
              <th aria-label="عملیات" />
            </tr>
          </thead>
          <tbody>
            {list.rows.map((item) => {
              const Icon = iconOf(item.icon);
              const color = knownColor(item.color);
              return (
                <tr key={item.id} {...list.rowProps(item)}>
                  <td>{list.handle(item)}</td>
                  <td>
                    <span className="highlight-name">
                      <Icon size={16} aria-hidden style={{ color: color ?? undefined }} />
                      {item.name}
                    </span>
                  </td>
                  <td>{color ? <span className="highlight-swatch" style={{ background: color }} role="img" aria-label={HIGHLIGHT_COLORS.find((entry) => entry.value === color)?.label} /> : '—'}</td>
                  <td>
                    <span className={`highlight-badge ${item.isActive ? 'on' : ''}`}>{item.isActive ? 'فعال' : 'غیرفعال'}</span>
                  </td>
                  <td>{groupNames(item.groupIds, names)}</td>
                  <td>
                    <span className="highlight-actions">
                      <Link className="btn" to={`/account/highlights/${encodeURIComponent(item.id)}/pages`}>
                        مدیریت صفحات
                      </Link>
                      <button type="button" className="btn" onClick={() => setForm({ editing: item })}>
                        ویرایش
                      </button>
                      <button type="button" className="btn btn-danger" onClick={() => setDeleting(item)}>
                        حذف
                      </button>
                    </span>
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
      {list.paging}
      {form && <HighlightForm editing={form.editing} onClose={() => setForm(null)} />}
      {deleting && (
        <ConfirmDialog title="حذف هایلایت" confirmLabel="حذف" busy={busy} busyLabel="در حال حذف..." onConfirm={() => void remove(deleting)} onCancel={() => setDeleting(null)}>
          <p>{`آیا مطمئن هستید که می‌خواهید هایلایت «${deleting.name}» را حذف کنید؟`}</p>
          <p />
          <p>این عمل غیرقابل بازگشت است.</p>
        </ConfirmDialog>
      )}
    </section>
  );
}

export const Component = AdminHighlightsPage;
