import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeApiServer, stopFakeApiServer } from '../../core/api/fake-api-server';
import type { SaveableAttachment } from './model';
import { SaveToDriveDialog } from './save-dialog';
import { problem } from './test-nodes';

let server: ReturnType<typeof fakeApiServer>;
beforeEach(() => (server = fakeApiServer()));
afterEach(stopFakeApiServer);

const items: SaveableAttachment[] = [
  { id: 'a1', fileName: 'report.pdf', sizeBytes: 10, mimeType: 'application/pdf', source: 'chat' },
  { id: 'a2', fileName: 'photo.png', sizeBytes: 10, mimeType: 'image/png', source: 'chat' },
];

function renderDialog() {
  const ticketFor = vi.fn(async (item: SaveableAttachment) => `ticket-${item.id}`);
  const onOpenChange = vi.fn();
  render(
    <QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}>
      <SaveToDriveDialog open items={items} ticketFor={ticketFor} onOpenChange={onOpenChange} />
    </QueryClientProvider>,
  );
  return { ticketFor, onOpenChange };
}

const destination = () => screen.getByRole('status', { name: 'پوشهٔ مقصد' }).textContent;
const saveBody = () => server.requests.filter(({ url }) => url === '/v1/drive/transferred-files').pop()?.body;

describe('saving into the drive', () => {
  it('puts the focus on the name the folder already has, with the reason', async () => {
    server.answers.push(problem(409, 'CONFLICT', [{ pointer: '/files/1/name', detail: 'exists' }]), { status: 201, body: { items: [] } });
    const { onOpenChange } = renderDialog();
    await userEvent.click(screen.getByRole('button', { name: 'ذخیره' }));

    const second = screen.getByRole('textbox', { name: /^نام photo\.png/ });
    await waitFor(() => expect(document.activeElement).toBe(second));
    expect(screen.getByRole('alert').textContent).toBe('فایل یا پوشه‌ای با این نام در پوشهٔ انتخاب‌شده وجود دارد');
    expect(onOpenChange).not.toHaveBeenCalled();

    await userEvent.clear(second);
    await userEvent.type(second, 'photo-2.png');
    await userEvent.click(screen.getByRole('button', { name: 'ذخیره' }));
    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
    expect(saveBody()).toEqual({ files: [{ ticket: 'ticket-a1', name: 'report.pdf' }, { ticket: 'ticket-a2', name: 'photo-2.png' }] });
  });

  it('refuses a blank name', async () => {
    renderDialog();
    await userEvent.clear(screen.getByRole('textbox', { name: /^نام report\.pdf/ }));
    await userEvent.type(screen.getByRole('textbox', { name: /^نام report\.pdf/ }), '   ');
    expect(screen.getByRole('button', { name: 'ذخیره' })).toHaveProperty('disabled', true);
  });

  it('saves into a folder found by name, or a new folder made inside it', async () => {
    server.answers.push(
      { status: 200, body: { items: [{ id: 'f-docs', name: 'اسناد', path: [] }, { id: 'f-old', name: 'اسناد قدیمی', path: ['بایگانی', 'اسناد قدیمی'] }] } },
      { status: 201, body: { id: 'f-new', kind: 'folder', name: '۱۴۰۵', parentId: 'f-old' } },
      { status: 201, body: { items: [] } },
    );
    renderDialog();
    expect(destination()).toBe('فضای من');
    fireEvent.change(screen.getByRole('searchbox', { name: 'جستجوی پوشه' }), { target: { value: ' اسناد ' } });
    await userEvent.click(await screen.findByRole('option', { name: 'فضای من / بایگانی / اسناد قدیمی' }));
    expect(destination()).toBe('فضای من / بایگانی / اسناد قدیمی');

    fireEvent.change(screen.getByRole('textbox', { name: 'نام پوشهٔ جدید' }), { target: { value: ' ۱۴۰۵ ' } });
    await userEvent.click(screen.getByRole('button', { name: 'ساخت پوشه' }));
    await waitFor(() => expect(destination()).toBe('فضای من / بایگانی / اسناد قدیمی / ۱۴۰۵'));

    await userEvent.click(screen.getByRole('button', { name: 'ذخیره' }));
    await waitFor(() => expect(saveBody()).toBeDefined());
    expect(server.requests.slice(0, 2)).toEqual([
      { method: 'GET', url: `/v1/drive/folders/search?q=${encodeURIComponent('اسناد')}&limit=100`, body: undefined },
      { method: 'POST', url: '/v1/drive/folders', body: { parentId: 'f-old', name: '۱۴۰۵' } },
    ]);
    expect(saveBody()).toEqual({ parentId: 'f-new', files: [{ ticket: 'ticket-a1', name: 'report.pdf' }, { ticket: 'ticket-a2', name: 'photo.png' }] });
  });

  it('says the device must be online, and asks for no ticket', async () => {
    vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(false);
    const { ticketFor } = renderDialog();
    await userEvent.click(screen.getByRole('button', { name: 'ذخیره' }));
    expect((await screen.findByRole('alert')).textContent).toBe('برای انتقال فایل به اینترنت متصل شوید');
    expect(ticketFor).not.toHaveBeenCalled();
    vi.restoreAllMocks();
  });
});
