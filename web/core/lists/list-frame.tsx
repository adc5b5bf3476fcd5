import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { MoreVertical, Search } from 'lucide-react';
import type { ReactNode } from 'react';
import { Pager, type PagerProps } from './pager';
import './lists.css';

export interface ListSearch {
  value: string;
  onChange: (value: string) => void;
  placeholder: string;
}

export interface ListFrameProps {
  /** The table's accessible name. */
  label: string;
  columns: readonly string[];
  search?: ListSearch;
  /** Buttons beside the search box ("ایجاد کلید جدید", …). */
  actions?: ReactNode;
  /** Shown above the table (notes, alerts). */
  notice?: ReactNode;
  loading: boolean;
  /** How many placeholder rows stand in while loading. */
  skeletonRows: number;
  /** What an empty list says; shown when not loading and there are no rows. */
  empty: ReactNode;
  /** The page's rows, as `<tr>` elements. */
  children: ReactNode[];
  pager?: PagerProps;
}

/** A table with its search box, header actions, loading placeholders, empty state and pager. */
export function ListFrame({ label, columns, search, actions, notice, loading, skeletonRows, empty, children, pager }: ListFrameProps) {
  // Without placeholder rows, the empty text stands in while loading (it then says so).
  const showEmpty = children.length === 0 && (!loading || skeletonRows === 0);
  return (
    <section className="list-frame" aria-label={label}>
      {(search || actions) && (
        <div className="list-frame-head">
          {search && (
            <label className="list-search">
              <Search aria-hidden="true" size={16} />
              <input
                type="search"
                value={search.value}
                placeholder={search.placeholder}
                aria-label={search.placeholder}
                onChange={(event) => search.onChange(event.target.value)}
              />
            </label>
          )}
          {actions && <div className="list-frame-actions">{actions}</div>}
        </div>
      )}
      {notice}
      <div className="list-table-wrap">
        <table className="list-table" aria-label={label} aria-busy={loading || undefined}>
          <thead>
            <tr>
              {columns.map((column) => (
                <th key={column} scope="col">
                  {column}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {loading
              ? Array.from({ length: skeletonRows }, (_, row) => (
                  <tr key={row} className="list-skeleton-row" aria-hidden="true">
                    {columns.map((column) => (
                      <td key={column}>
                        <div className="skeleton" />
                      </td>
                    ))}
                  </tr>
                ))
              : children}
          </tbody>
        </table>
        {showEmpty && <div className="list-empty">{empty}</div>}
      </div>
      {pager && !loading && <Pager {...pager} />}
    </section>
  );
}

export interface RowAction {
  label: string;
  onSelect: () => void;
  disabled?: boolean;
  danger?: boolean;
  icon?: ReactNode;
}

/** A row's action menu behind a button named "باز کردن منو". */
export function RowActionsMenu({ actions }: { actions: readonly RowAction[] }) {
  return (
    <DropdownMenu.Root dir="rtl">
      <DropdownMenu.Trigger asChild>
        <button type="button" className="btn icon-btn" aria-label="باز کردن منو">
          <MoreVertical aria-hidden="true" size={16} />
        </button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content className="menu" align="end" sideOffset={4}>
          {actions.map((action) => (
            <DropdownMenu.Item
              key={action.label}
              className={action.danger ? 'menu-item menu-item-danger' : 'menu-item'}
              disabled={action.disabled}
              onSelect={action.onSelect}
            >
              {action.icon}
              {action.label}
            </DropdownMenu.Item>
          ))}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
