import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { ListFrame, RowActionsMenu } from './list-frame';
import { pageOf } from './paging';
import { Switch } from './switch';

function Keys({ count, loading = false }: { count: number; loading?: boolean }) {
  const [page, setPage] = useState(1);
  const names = Array.from({ length: count }, (_, index) => `کلید ${index + 1}`);
  const shown = pageOf(names, page);
  return (
    <ListFrame
      label="کلیدها"
      columns={['نام کلید', 'عملیات']}
      loading={loading}
      skeletonRows={4}
      empty={<p>کلیدی وجود ندارد</p>}
      pager={{ total: names.length, itemLabel: 'کلید', page: shown.page, pages: shown.pages, onPage: setPage }}
    >
      {shown.rows.map((name) => (
        <tr key={name}>
          <td>{name}</td>
          <td />
        </tr>
      ))}
    </ListFrame>
  );
}

describe('list frame', () => {
  it('pages through 21 rows with the pager and hides it for one page', async () => {
    const user = userEvent.setup();
    const { rerender } = render(<Keys count={21} />);
    const pager = screen.getByRole('navigation', { name: 'صفحه‌بندی' });
    expect(pager.textContent).toContain('۲۱ کلید · صفحه ۱ از ۳');
    expect((screen.getByRole('button', { name: 'صفحه قبل' }) as HTMLButtonElement).disabled).toBe(true);
    await user.click(within(pager).getByRole('button', { name: 'صفحه ۳' }));
    expect(screen.getAllByRole('row')).toHaveLength(2);
    expect(screen.getByRole('cell', { name: 'کلید 21' })).toBeTruthy();
    expect((screen.getByRole('button', { name: 'صفحه بعد' }) as HTMLButtonElement).disabled).toBe(true);
    expect(within(pager).getByRole('button', { name: 'صفحه ۳' }).getAttribute('aria-current')).toBe('page');

    rerender(<Keys count={10} />);
    expect(screen.queryByRole('navigation', { name: 'صفحه‌بندی' })).toBeNull();
  });

  it('shows placeholder rows while loading and the empty text once loaded', () => {
    const { rerender, container } = render(<Keys count={0} loading />);
    expect(container.querySelectorAll('.list-skeleton-row')).toHaveLength(4);
    expect(screen.queryByText('کلیدی وجود ندارد')).toBeNull();
    rerender(<Keys count={0} />);
    expect(screen.getByText('کلیدی وجود ندارد')).toBeTruthy();
  });

  it("opens a row's menu from its named button and runs the chosen action", async () => {
    const user = userEvent.setup();
    const revoke = vi.fn();
    render(<RowActionsMenu actions={[{ label: 'لغو کلید', onSelect: revoke }, { label: 'ویرایش', onSelect: vi.fn(), disabled: true }]} />);
    await user.click(screen.getByRole('button', { name: 'باز کردن منو' }));
    expect(screen.getByRole('menuitem', { name: 'ویرایش' }).getAttribute('aria-disabled')).toBe('true');
    await user.click(screen.getByRole('menuitem', { name: 'لغو کلید' }));
    expect(revoke).toHaveBeenCalledTimes(1);
  });

  it('toggles a switch by keyboard and not while disabled', async () => {
    const user = userEvent.setup();
    const change = vi.fn();
    const { rerender } = render(<Switch checked={false} label="فعال‌سازی بله" onCheckedChange={change} />);
    screen.getByRole('switch', { name: 'فعال‌سازی بله' }).focus();
    await user.keyboard(' ');
    expect(change).toHaveBeenCalledWith(true);
    rerender(<Switch checked label="فعال‌سازی بله" disabled title="ارسال این اعلان الزامی است." onCheckedChange={change} />);
    const locked = screen.getByRole('switch', { name: 'فعال‌سازی بله' });
    expect(locked.getAttribute('aria-checked')).toBe('true');
    await user.click(locked);
    expect(change).toHaveBeenCalledTimes(1);
  });
});
