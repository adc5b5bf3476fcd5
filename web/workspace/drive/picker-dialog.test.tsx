import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeApiServer, stopFakeApiServer } from '../../core/api/fake-api-server';
import { PROBLEM_MESSAGES } from '../../core/api/problem-details';
import { DriveFilePicker } from './picker-dialog';
import { driveNode, problem } from './test-nodes';

let server: ReturnType<typeof fakeApiServer>;
beforeEach(() => (server = fakeApiServer()));
afterEach(stopFakeApiServer);

const page = (...items: ReturnType<typeof driveNode>[]) => ({ status: 200, body: { items, pageInfo: { total: items.length } } });
const root = page(
  driveNode({ id: 'f-docs', name: 'اسناد', kind: 'folder', mimeType: null }),
  driveNode({ id: 'n-report', name: 'report.pdf' }),
  driveNode({ id: 'n-photo', name: 'photo.png', mimeType: 'image/png' }),
  driveNode({ id: 'n-archive', name: 'big.zip', mimeType: 'application/zip', sizeBytes: 25_000_000 }),
);

function renderPicker(maximum: number, destination: 'chat' | 'mail' = 'chat') {
  const takeOver = vi.fn(async (_ticket: string) => {});
  const onFinished = vi.fn();
  const onOpenChange = vi.fn();
  render(
    <QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}>
      <DriveFilePicker open onOpenChange={onOpenChange} destination={destination} maximum={maximum} takeOver={takeOver} onFinished={onFinished} />
    </QueryClientProvider>,
  );
  return { takeOver, onFinished, onOpenChange };
}

describe('the drive file picker', () => {
  it('lets only files chat accepts be chosen, up to the maximum', async () => {
    server.answers.push(root);
    renderPicker(1);
    const dialog = screen.getByRole('dialog', { name: 'انتخاب از فضای من' });
    expect(dialog.textContent).toContain('می‌توانید تا ۱ فایل را از پوشه‌های خود انتخاب کنید.');
    const archive = await screen.findByRole('checkbox', { name: 'big.zip' });
    expect(archive).toHaveProperty('disabled', true);
    expect(screen.getByText('حجم فایل برای گفتگو بیش از حد مجاز است')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'افزودن ۰ فایل' })).toHaveProperty('disabled', true);

    await userEvent.click(screen.getByRole('checkbox', { name: 'report.pdf' }));
    expect(screen.getByRole('checkbox', { name: 'photo.png' })).toHaveProperty('disabled', true);
    expect(screen.getByRole('button', { name: 'افزودن ۱ فایل' })).toHaveProperty('disabled', false);
    expect(server.requests).toEqual([{ method: 'GET', url: '/v1/drive/nodes?page=1&limit=100', body: undefined }]);
  });

  it('browses into a folder and searches in it, 100 at a time', async () => {
    server.answers.push(root, page(driveNode({ id: 'n-plan', name: 'plan.pdf', parentId: 'f-docs' })), page());
    renderPicker(20);
    await userEvent.click(await screen.findByRole('button', { name: /اسناد/ }));
    await screen.findByRole('checkbox', { name: 'plan.pdf' });
    fireEvent.change(screen.getByRole('searchbox', { name: 'جستجو در این پوشه' }), { target: { value: '  plan ' } });
    await screen.findByText('فایلی یافت نشد');
    expect(server.requests.map(({ url }) => url)).toEqual([
      '/v1/drive/nodes?page=1&limit=100',
      '/v1/drive/nodes?page=1&limit=100&parentId=f-docs',
      '/v1/drive/nodes?page=1&limit=100&parentId=f-docs&search=plan',
    ]);
  });

  it('adds with a ticket per file, lists the failures and stays open with them', async () => {
    server.answers.push(root, { status: 201, body: { ticket: 't-report' } }, problem(404, 'NOT_FOUND'));
    const { takeOver, onFinished, onOpenChange } = renderPicker(20);
    await userEvent.click(await screen.findByRole('checkbox', { name: 'report.pdf' }));
    await userEvent.click(screen.getByRole('checkbox', { name: 'photo.png' }));
    await userEvent.click(screen.getByRole('button', { name: 'افزودن ۲ فایل' }));

    const failures = await screen.findByRole('alert', { name: 'فایل‌های ناموفق' });
    expect(failures.textContent).toBe(`photo.png: ${PROBLEM_MESSAGES.NOT_FOUND}`);
    expect(takeOver.mock.calls.map(([ticket]) => ticket)).toEqual(['t-report']);
    expect(onFinished).toHaveBeenCalledWith([expect.objectContaining({ node: expect.objectContaining({ id: 'n-photo' }) })]);
    expect(onOpenChange).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'افزودن ۱ فایل' })).toBeTruthy();
  });

  it('closes once every chosen file is added', async () => {
    server.answers.push(root, { status: 201, body: { ticket: 't-report' } });
    const { onOpenChange } = renderPicker(20);
    await userEvent.click(await screen.findByRole('checkbox', { name: 'report.pdf' }));
    await userEvent.click(screen.getByRole('button', { name: 'افزودن ۱ فایل' }));
    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
  });

  it("pages mail's picker 100 at a time with its own texts, and refuses what mail does not take", async () => {
    const many = (from: number, count: number) => Array.from({ length: count }, (_, n) => driveNode({ id: `n-${from + n}`, name: `file-${from + n}.pdf` }));
    server.answers.push(
      { status: 200, body: { items: [driveNode({ id: 'n-svg', name: 'logo.svg', mimeType: 'image/svg+xml' }), ...many(1, 99)], pageInfo: { total: 130 } } },
      { status: 200, body: { items: many(100, 30), pageInfo: { total: 130 } } },
      page(),
    );
    renderPicker(10, 'mail');
    expect(await screen.findByRole('checkbox', { name: 'logo.svg' })).toHaveProperty('disabled', true);
    expect(screen.getByText('این نوع فایل در پیام‌ها پشتیبانی نمی‌شود')).toBeTruthy();
    expect(screen.getByText('۱ از ۲')).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'صفحه بعد' }));
    await screen.findByRole('checkbox', { name: 'file-129.pdf' });
    expect(screen.getByRole('button', { name: 'صفحه بعد' })).toHaveProperty('disabled', true);
    fireEvent.change(screen.getByRole('searchbox', { name: 'جست‌وجو در این پوشه' }), { target: { value: 'none' } });
    await screen.findByText('فایلی در این پوشه نیست');
    expect(server.requests.map(({ url }) => url)).toEqual([
      '/v1/drive/nodes?page=1&limit=100',
      '/v1/drive/nodes?page=2&limit=100',
      '/v1/drive/nodes?page=1&limit=100&search=none',
    ]);
  });
});
