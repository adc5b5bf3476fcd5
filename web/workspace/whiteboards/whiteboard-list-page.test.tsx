import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { fakeApiServer, stopFakeApiServer } from '../../core/api/fake-api-server';
import { boardStore } from './local-store';
import { WhiteboardListPage } from './whiteboard-list-page';

let server: ReturnType<typeof fakeApiServer>;
beforeEach(() => {
  server = fakeApiServer();
  localStorage.clear();
});
afterEach(stopFakeApiServer);

const board = (index: number, extra: Record<string, unknown> = {}) => ({ id: `b${index}`, title: `بوم ${index}`, updatedAt: '2026-12-01T10:00:00.000Z', ...extra });
const listAnswer = (count: number, total = count) => ({ status: 200, body: { items: Array.from({ length: count }, (_, index) => board(index + 1)), pageInfo: { total } } });

function renderList() {
  render(
    <QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}>
      <MemoryRouter initialEntries={['/panel/whiteboard']}>
        <WhiteboardListPage />
      </MemoryRouter>
    </QueryClientProvider>,
  );
}

// A page of thirty rows with their menus takes a while to render in jsdom on a loaded machine.
describe('the boards list', { timeout: 30_000 }, () => {
  it.each([
    { name: 'thirty boards need no pages', count: 30, total: 30, pages: null },
    { name: 'thirty-one boards show the first page of two', count: 30, total: 31, pages: ['صفحه ۱ از ۲', '۱–۳۰ از ۳۱'] },
  ])('$name', async ({ count, total, pages }) => {
    server.answers.push(listAnswer(count, total));
    renderList();
    expect(await screen.findByRole('link', { name: 'بوم 1' })).toBeTruthy();
    const nav = screen.queryByRole('navigation', { name: 'صفحه‌ها' });
    if (pages === null) expect(nav).toBeNull();
    else for (const text of pages) expect(within(nav!).getByText(text)).toBeTruthy();
  });

  it('says there are no boards yet, and that a search found nothing, asking with the search text', async () => {
    server.answers.push(listAnswer(0), listAnswer(0));
    renderList();
    expect(await screen.findByText('هنوز بومی ندارید.')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'بوم جدید' })).toBeTruthy();
    await userEvent.type(screen.getByRole('searchbox', { name: 'جستجو در بوم‌ها…' }), 'طرح');
    expect(await screen.findByText('نتیجه‌ای برای جستجو پیدا نشد.')).toBeTruthy();
    expect(server.requests.map((request) => request.url)).toEqual([
      '/v1/whiteboards?page=1&limit=30',
      `/v1/whiteboards?page=1&limit=30&search=${encodeURIComponent('طرح')}`,
    ]);
  });

  it('shows the local preview of a board the server has none for, and the server one otherwise', async () => {
    await boardStore().update('b1', { thumbnailDataUrl: 'data:image/webp;base64,AAAA' });
    await boardStore().update('b2', { thumbnailDataUrl: 'data:image/webp;base64,BBBB' });
    server.answers.push({ status: 200, body: { items: [board(1), board(2, { thumbnailUrl: 'https://alborz.localhost/v1/whiteboards/b2/thumbnail?v=1' })], pageInfo: { total: 2 } } });
    localStorage.setItem('whiteboard-list-view-v1', 'grid');
    renderList();
    expect((await screen.findByRole('img', { name: 'پیش‌نمایش بوم 1' })).getAttribute('src')).toBe('data:image/webp;base64,AAAA');
    expect(screen.getByRole('img', { name: 'پیش‌نمایش بوم 2' }).getAttribute('src')).toBe('https://alborz.localhost/v1/whiteboards/b2/thumbnail?v=1');
  });

  it('deletes a board after asking, with its local copy', async () => {
    await boardStore().update('b1', { content: '{"elements":[]}' });
    server.answers.push(listAnswer(1), { status: 204 }, listAnswer(0));
    renderList();
    await userEvent.click(await screen.findByRole('button', { name: 'منو' }));
    await userEvent.click(await screen.findByRole('menuitem', { name: 'حذف' }));
    const dialog = screen.getByRole('alertdialog', { name: 'حذف بوم' });
    expect(dialog.textContent).toContain('«بوم 1» برای همیشه حذف شود؟ این عمل قابل بازگشت نیست.');
    await userEvent.click(within(dialog).getByRole('button', { name: 'حذف' }));
    expect(await screen.findByText('هنوز بومی ندارید.')).toBeTruthy();
    expect(server.requests.filter((request) => request.method === 'DELETE').map((request) => request.url)).toEqual(['/v1/whiteboards/b1']);
    await waitFor(async () => expect(await boardStore().read('b1')).toBeUndefined());
  });
});
