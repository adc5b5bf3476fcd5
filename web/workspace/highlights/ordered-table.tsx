import { useQueryClient, type QueryKey } from '@tanstack/react-query';
import { GripVertical } from 'lucide-react';
import { useMemo, useState, type ReactNode } from 'react';
import { toast } from 'sonner';
import { apiErrorMessage } from '../../core/api/api-error';
import { persianNumber } from '../../core/format/persian-number';
import { changedSortOrders, pageLinks } from './model';
import { foldForSearch } from '../../core/format/search-text';

export const ROWS_PER_PAGE = 10;

interface Ordered {
  id: string;
  sortOrder: number;
}

function moved<T>(items: readonly T[], from: number, to: number): T[] {
  const next = [...items];
  const [item] = next.splice(from, 1);
  if (item !== undefined) next.splice(to, 0, item);
  return next;
}

/**
 * A list sorted by `sortOrder` with search, pages of 10 and reordering by a row's handle: the new
 * order shows at once, only the changed orders are PATCHed in parallel, then the list is fetched again.
 */
export function useOrderedList<T extends Ordered>(options: {
  items: readonly T[];
  textOf(item: T): string;
  queryKey: QueryKey;
  save(id: string, sortOrder: number): Promise<unknown>;
  savedText: string;
}) {
  const client = useQueryClient();
  const [search, setSearch] = useState('');
  const [page, setPage] = useState(1);
  const [override, setOverride] = useState<T[] | null>(null);
  const [saving, setSaving] = useState(false);
  const [dragged, setDragged] = useState<string | null>(null);
  const ordered = override ?? options.items;
  const needle = foldForSearch(search);
  const matching = useMemo(() => ordered.filter((item) => foldForSearch(options.textOf(item)).includes(needle)), [ordered, needle, options]);
  const pageCount = Math.max(1, Math.ceil(matching.length / ROWS_PER_PAGE));
  const current = Math.min(page, pageCount);
  const rows = matching.slice((current - 1) * ROWS_PER_PAGE, current * ROWS_PER_PAGE);

  const reorder = async (fromId: string, toId: string) => {
    const from = ordered.findIndex((item) => item.id === fromId);
    const to = ordered.findIndex((item) => item.id === toId);
    if (from < 0 || to < 0 || from === to || saving) return;
    const next = moved(ordered, from, to);
    setOverride(next);
    setSaving(true);
    try {
      await Promise.all(changedSortOrders(next).map((change) => options.save(change.id, change.sortOrder)));
      toast.success(options.savedText);
      await client.invalidateQueries({ queryKey: options.queryKey });
    } catch (error) {
      console.error('Reorder highlights error:', error);
      toast.error(apiErrorMessage(error));
      await client.invalidateQueries({ queryKey: options.queryKey });
    } finally {
      setOverride(null);
      setSaving(false);
    }
  };

  const handle = (item: T): ReactNode => {
    const at = ordered.findIndex((entry) => entry.id === item.id);
    return (
      <button
        type="button"
        className="highlight-handle"
        draggable={!saving && needle === ''}
        disabled={saving || needle !== ''}
        aria-label="جابجایی ترتیب"
        title="جابجایی ترتیب"
        onDragStart={(event) => {
          event.dataTransfer.effectAllowed = 'move';
          setDragged(item.id);
        }}
        onDragEnd={() => setDragged(null)}
        onKeyDown={(event) => {
          if (event.key !== 'ArrowUp' && event.key !== 'ArrowDown') return;
          event.preventDefault();
          const target = ordered[at + (event.key === 'ArrowUp' ? -1 : 1)];
          if (target) void reorder(item.id, target.id);
        }}
      >
        <GripVertical size={16} aria-hidden />
      </button>
    );
  };

  const rowProps = (item: T) => ({
    className: dragged === item.id ? 'dragging' : undefined,
    onDragOver: (event: React.DragEvent) => dragged && event.preventDefault(),
    onDrop: (event: React.DragEvent) => {
      event.preventDefault();
      if (dragged) void reorder(dragged, item.id);
      setDragged(null);
    },
  });

  const paging =
    pageCount > 1 ? (
      <nav className="highlight-paging" aria-label="صفحه‌بندی">
        {pageLinks(current, pageCount).map((link, index) =>
          link === '…' ? (
            <span key={`gap-${index}`}>…</span>
          ) : (
            <button key={link} type="button" className="btn" aria-current={link === current ? 'page' : undefined} onClick={() => setPage(link)}>
              {persianNumber(link)}
            </button>
          ),
        )}
      </nav>
    ) : null;

  return { rows, matching, search, setSearch: (value: string) => (setSearch(value), setPage(1)), handle, rowProps, paging, saving };
}
