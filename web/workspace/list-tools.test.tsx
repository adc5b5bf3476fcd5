import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { ListSearchField, ListViewToggle, useStoredListView } from './list-tools';

const KEY = 'test-list-view';
const LABELS = { group: 'نحوهٔ نمایش', table: 'نمای جدول', grid: 'نمای شبکه‌ای' };

function Tools() {
  const [view, changeView] = useStoredListView(KEY);
  const [search, setSearch] = useState('');
  return (
    <>
      <ListSearchField label="جستجو در بوم‌ها…" value={search} onChange={setSearch} />
      <ListViewToggle view={view} labels={LABELS} onChange={changeView} />
      <output>{`${view}:${search}`}</output>
    </>
  );
}

const pressed = (name: string) => screen.getByRole('button', { name }).getAttribute('aria-pressed');

describe('the list tools', () => {
  it.each([
    { stored: null, view: 'table' },
    { stored: 'grid', view: 'grid' },
    { stored: 'tiles', view: 'table' },
  ])('open in the $view view when "$stored" is stored', ({ stored, view }) => {
    if (stored !== null) localStorage.setItem(KEY, stored);
    render(<Tools />);
    expect(screen.getByRole('group', { name: 'نحوهٔ نمایش' })).toBeTruthy();
    expect([pressed('نمای جدول'), pressed('نمای شبکه‌ای')]).toEqual(view === 'table' ? ['true', 'false'] : ['false', 'true']);
  });

  it('keep the chosen view for the next visit and hand on what is typed', async () => {
    const first = render(<Tools />);
    await userEvent.click(screen.getByRole('button', { name: 'نمای شبکه‌ای' }));
    await userEvent.type(screen.getByRole('searchbox', { name: 'جستجو در بوم‌ها…' }), 'طرح');
    expect(screen.getByRole('status').textContent).toBe('grid:طرح');
    expect(localStorage.getItem(KEY)).toBe('grid');
    first.unmount();
    render(<Tools />);
    expect(pressed('نمای شبکه‌ای')).toBe('true');
  });
});
