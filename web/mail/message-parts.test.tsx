import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { stopFakeApiServer } from '../core/api/fake-api-server';
import { encryptBody, generateMessageKey } from '../core/crypto';
import { bodyCrypto } from './body-crypto';
import { EncryptedBody } from './encrypted-body';
import { SearchBox, SEARCH_DELAY_MS } from './search-box';
import { mailKeys } from './queries';
import { ReminderControl } from './reminder-control';
import { aSummary, fakeMailServer } from './test-mail';
import { ViewersDialog } from './viewers-dialog';

// A loaded machine renders slowly: waits allow for it, as a person would wait.
configure({ asyncUtilTimeout: 10_000 });
vi.setConfig({ testTimeout: 30_000 });

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), info: vi.fn() }));
vi.mock('sonner', () => ({ toast }));

afterEach(() => {
  stopFakeApiServer();
  Object.values(toast).forEach((fn) => fn.mockReset());
});

describe('an encrypted body', () => {
  async function openDialog(body: string) {
    render(<EncryptedBody body={body} crypto={bodyCrypto} />);
    expect(screen.getByRole('heading', { name: 'پیام رمزنگاری شده' })).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'رمزگشایی پیام' }));
    return screen.getByRole('dialog', { name: 'رمزگشایی پیام' });
  }
  const paste = (text: string) =>
    fireEvent.paste(screen.getByRole('textbox', { name: 'کلید عمومی فرستنده *' }), { clipboardData: { getData: () => text } });

  it('opens with the right key, sanitized, and "قفل مجدد" hides the text again', async () => {
    const { publicKey } = await generateMessageKey();
    const body = await encryptBody('<p>حقوق ماه</p><img src=x onerror="alert(1)"><script>alert(2)</script>', publicKey);
    await openDialog(body);
    paste(`  ${publicKey}\n`);
    expect(screen.getByRole('status').textContent).toBe('کلید معتبر است');
    // Hidden, the field shows one bullet a character and cannot be typed into.
    const field = screen.getByRole('textbox', { name: 'کلید عمومی فرستنده *' }) as HTMLTextAreaElement;
    expect(field.value).toBe('•'.repeat(44));
    expect(field.readOnly).toBe(true);
    await userEvent.click(screen.getByRole('button', { name: 'رمزگشایی' }));
    expect(await screen.findByText('حقوق ماه')).toBeTruthy();
    expect(toast.success).toHaveBeenCalledWith('پیام با موفقیت رمزگشایی شد');
    expect(document.querySelector('.mail-body')!.innerHTML).toBe('<p dir="auto">حقوق ماه</p><img src="x">');
    await userEvent.click(screen.getByRole('button', { name: 'قفل مجدد' }));
    expect(screen.queryByText('حقوق ماه')).toBeNull();
    expect(screen.getByRole('heading', { name: 'پیام رمزنگاری شده' })).toBeTruthy();
  });

  it.each<[string, (key: string, other: string) => Promise<{ body: string; key: string }>, string]>([
    ['a wrong key', async (key, other) => ({ body: await encryptBody('x', key), key: other }), 'کلید نامعتبر است یا پیام تغییر کرده است'],
    [
      'a tampered ciphertext',
      async (key) => {
        const parsed = JSON.parse(await encryptBody('سلام', key)) as { iv: string; ciphertext: string };
        const flipped = parsed.ciphertext[0] === 'A' ? 'B' : 'A';
        return { body: JSON.stringify({ ...parsed, ciphertext: flipped + parsed.ciphertext.slice(1) }), key };
      },
      'کلید نامعتبر است یا پیام تغییر کرده است',
    ],
    ['a body that is not JSON', async (key) => ({ body: '<p>plain</p>', key }), 'فرمت پیام رمزنگاری شده نامعتبر است'],
    ['an IV that is not 12 bytes', async (key) => ({ body: JSON.stringify({ iv: 'AAAA', ciphertext: 'AAAAAAAAAAAAAAAAAAAAAA==' }), key }), 'فرمت پیام رمزنگاری شده نامعتبر است'],
  ])('shows the error and keeps the card for %s', async (_name, make, error) => {
    const [{ publicKey }, { publicKey: other }] = await Promise.all([generateMessageKey(), generateMessageKey()]);
    const { body, key } = await make(publicKey, other);
    await openDialog(body);
    paste(key);
    await userEvent.click(screen.getByRole('button', { name: 'رمزگشایی' }));
    await waitFor(() => expect(screen.getByRole('alert').textContent).toBe(error));
    expect(screen.getByRole('dialog', { name: 'رمزگشایی پیام' })).toBeTruthy();
    expect(document.querySelector('.mail-body')).toBeNull();
  });

  it.each([
    ['', 'کلید عمومی الزامی است'],
    ['bm90IGEga2V5', 'کلید نامعتبر است'],
  ])('refuses the key %j with %s', async (key, error) => {
    await openDialog('{}');
    if (key) paste(key);
    await userEvent.click(screen.getByRole('button', { name: 'رمزگشایی' }));
    expect(screen.getByRole('alert').textContent).toBe(error);
  });

  it('says "کپی شد" only once the clipboard took the key', async () => {
    const writeText = vi.fn().mockRejectedValueOnce(new Error('denied')).mockResolvedValueOnce(undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    await openDialog('{}');
    paste('AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=');
    await userEvent.click(screen.getByRole('button', { name: 'کپی' }));
    await waitFor(() => expect(toast.error).toHaveBeenCalled());
    expect(toast.success).not.toHaveBeenCalledWith('کپی شد');
    await userEvent.click(screen.getByRole('button', { name: 'کپی' }));
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('کپی شد'));
  });
});

describe('the viewers dialog', () => {
  const renderDialog = () =>
    render(
      <QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}>
        <ViewersDialog messageId="m1" open onOpenChange={() => {}} />
      </QueryClientProvider>,
    );

  it('lists every page of views until the server has no more', async () => {
    const view = (id: string, name: string | null) => ({
      id,
      user: { id: `u-${id}`, fullName: name, avatarUrl: null },
      firstViewedAt: '2026-12-14T09:30:00.000Z',
      lastViewedAt: '2026-12-14T10:30:00.000Z',
    });
    const server = fakeMailServer((request) =>
      request.query.get('cursor') === 'c2'
        ? { status: 200, body: { items: [view('v2', null)], pageInfo: { nextCursor: 'c3', hasMore: false } } }
        : { status: 200, body: { items: [view('v1', 'سارا احمدی')], pageInfo: { nextCursor: 'c2', hasMore: true } } },
    );
    renderDialog();
    expect(await screen.findByText('سارا احمدی')).toBeTruthy();
    expect(await screen.findByText('کاربر ناشناس')).toBeTruthy();
    expect(server.requests.map((r) => [r.path, r.query.get('limit'), r.query.get('cursor')])).toEqual([
      ['/v1/mail/messages/m1/views', '100', null],
      ['/v1/mail/messages/m1/views', '100', 'c2'],
    ]);
  });

  it('says when nobody has viewed it', async () => {
    fakeMailServer(() => ({ status: 200, body: { items: [], pageInfo: { nextCursor: null, hasMore: false } } }));
    renderDialog();
    expect(await screen.findByText('هیچ بازدیدی ثبت نشده است')).toBeTruthy();
  });

  it('shows a failed fetch as an error with a retry, never as "no views"', async () => {
    let fail = true;
    fakeMailServer(() => (fail ? { status: 403, body: { type: 'about:blank', title: 'x', status: 403, code: 'FORBIDDEN' } } : { status: 200, body: { items: [], pageInfo: { nextCursor: null, hasMore: false } } }));
    renderDialog();
    expect((await screen.findByRole('alert')).textContent).toContain('شما اجازهٔ انجام این کار را ندارید.');
    expect(screen.queryByText('هیچ بازدیدی ثبت نشده است')).toBeNull();
    fail = false;
    await userEvent.click(screen.getByRole('button', { name: 'تلاش مجدد' }));
    expect(await screen.findByText('هیچ بازدیدی ثبت نشده است')).toBeTruthy();
  });
});

describe('the search box', () => {
  it('applies 500 ms after the last keystroke and clears at once', () => {
    vi.useFakeTimers();
    try {
      const onChange = vi.fn();
      render(<SearchBox value="" onChange={onChange} />);
      const box = screen.getByRole('searchbox', { name: 'جستجو در پیام‌ها' });
      fireEvent.change(box, { target: { value: 'گز' } });
      vi.advanceTimersByTime(SEARCH_DELAY_MS - 1);
      fireEvent.change(box, { target: { value: 'گزارش' } });
      vi.advanceTimersByTime(SEARCH_DELAY_MS - 1);
      expect(onChange).not.toHaveBeenCalled();
      vi.advanceTimersByTime(1);
      expect(onChange).toHaveBeenCalledExactlyOnceWith('گزارش');
      fireEvent.click(screen.getByRole('button', { name: 'پاک کردن جستجو' }));
      expect(onChange).toHaveBeenLastCalledWith('');
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('the reminder control', () => {
  const renderControl = (message = aSummary({ id: 'm1' })) => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    client.setQueryData(mailKeys.message('m1'), message);
    render(
      <QueryClientProvider client={client}>
        <ReminderControl message={message} />
      </QueryClientProvider>,
    );
    return client;
  };

  it('refuses a custom time without a day, then sets "بعداً" and merges the answer', async () => {
    const remindAt = '2026-12-15T18:00:00.000Z';
    const server = fakeMailServer((request) =>
      request.method === 'PUT' ? { status: 200, body: { remindAt, remindRepeat: 'daily', notifyBeforeMinutes: 15, timezone: 'Asia/Tehran' } } : undefined,
    );
    const client = renderControl();
    await userEvent.click(screen.getByRole('button', { name: 'یادآور' }));
    await userEvent.click(screen.getByRole('button', { name: 'ثبت یادآور' }));
    expect(screen.getByRole('alert').textContent).toBe('لطفاً تاریخ را انتخاب کنید');
    expect(server.requests).toHaveLength(0);

    await userEvent.click(screen.getByRole('button', { name: /^بعداً/ }));
    await userEvent.click(screen.getByRole('radio', { name: 'روزانه' }));
    fireEvent.change(screen.getByRole('spinbutton'), { target: { value: '15' } });
    const before = Date.now();
    await userEvent.click(screen.getByRole('button', { name: 'ثبت یادآور' }));
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('یادآور تنظیم شد'));
    const sent = server.requests[0]!.body as { remindAt: string; remindRepeat: string; notifyBeforeMinutes: number; timezone: string };
    expect(Date.parse(sent.remindAt) - before).toBeGreaterThanOrEqual(4 * 3_600_000 - 60_000);
    expect(Date.parse(sent.remindAt) - before).toBeLessThanOrEqual(4 * 3_600_000 + 60_000);
    expect(sent).toMatchObject({ remindRepeat: 'daily', notifyBeforeMinutes: 15 });
    expect(client.getQueryData(mailKeys.message('m1'))).toMatchObject({ remindAt, remindRepeat: 'daily', notifyBeforeMinutes: 15, reminderTimezone: 'Asia/Tehran' });
  });

  it('deletes a set reminder and clears it from the message', async () => {
    fakeMailServer((request) => (request.method === 'DELETE' ? { status: 204 } : undefined));
    const client = renderControl(aSummary({ id: 'm1', remindAt: '2026-12-20T06:30:00.000Z', remindRepeat: 'weekend', notifyBeforeMinutes: 30, reminderTimezone: 'Asia/Tehran' }));
    await userEvent.click(screen.getByRole('button', { name: 'یادآور' }));
    const dialog = screen.getByRole('dialog', { name: 'یادآور فعال است' });
    expect(dialog.textContent).toContain('آخر هفته');
    expect(dialog.textContent).toContain('اطلاعرسانی: ۳۰ دقیقه پیش از زمان انتخاب‌شده');
    await userEvent.click(screen.getByRole('button', { name: 'حذف یادآور' }));
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('یادآور حذف شد'));
    expect(client.getQueryData(mailKeys.message('m1'))).toMatchObject({ remindAt: null, remindRepeat: null, notifyBeforeMinutes: 0, reminderTimezone: 'UTC' });
  });
});
