import { LayoutGrid, List, Search } from 'lucide-react';
import { useState } from 'react';
import { readItem, writeItem } from '../core/config/local-store';
import './list-tools.css';

/** How a workspace list shows its entries: rows of a table or tiles of a grid. */
export type ListView = 'table' | 'grid';

/** The list's view, kept under `key` (anything but "grid" reads as the table). */
export function useStoredListView(key: string): [ListView, (next: ListView) => void] {
  const [view, setView] = useState<ListView>(() => (readItem(key) === 'grid' ? 'grid' : 'table'));
  const change = (next: ListView) => {
    writeItem(key, next);
    setView(next);
  };
  return [view, change];
}

/** A list's search box; `label` is both its placeholder and its accessible name. */
export function ListSearchField({ label, value, onChange }: { label: string; value: string; onChange(value: string): void }) {
  return (
    <label className="list-tools-search">
      <Search size={16} aria-hidden />
      <input type="search" aria-label={label} placeholder={label} value={value} onChange={(event) => onChange(event.target.value)} />
    </label>
  );
}

export interface ListViewLabels {
  group: string;
  table: string;
  grid: string;
}

/** The table and grid buttons, the current one pressed. */
export function ListViewToggle({ view, labels, onChange }: { view: ListView; labels: ListViewLabels; onChange(view: ListView): void }) {
  return (
    <div className="list-tools-views" role="group" aria-label={labels.group}>
      <button type="button" aria-pressed={view === 'table'} aria-label={labels.table} title={labels.table} onClick={() => onChange('table')}>
        <List size={18} aria-hidden />
      </button>
      <button type="button" aria-pressed={view === 'grid'} aria-label={labels.grid} title={labels.grid} onClick={() => onChange('grid')}>
        <LayoutGrid size={18} aria-hidden />
      </button>
    </div>
  );
}
