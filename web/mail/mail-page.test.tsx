import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, configure, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { stopFakeApiServer } from '../core/api/fake-api-server';
import { AuthContextForTests, type AuthState } from '../core/session/auth-provider';
import type { FullMessage, MessageSummary } from './api';
import { MailPage } from './mail-page';
import { MailSidebar } from './mail-sidebar';
import { mailKeys } from './queries';
import { aFull, aSummary, fakeMailServer, ME, page, type Recorded } from './test-mail';

// A loaded machine renders slowly: waits allow for it, as a person would wait.
configure({ asyncUtilTimeout: 10_000 });
vi.setConfig({ testTimeout: 30_000 });

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), info: vi.fn() }));
vi.mock('sonner', () => ({ toast }));

beforeEach(() => {
  vi.stubGlobal(
    'ResizeObserver',
    class {
      observe() {}
      unobserve() {}
      disconnect() {}
    },
  );
});
afterEach(() => {
  stopFakeApiServer();
  Object.values(toast).forEach((fn) => fn.mockReset());
  localStorage.clear();
});

function Location() {
  const location = useLocation();
  return <output aria-label="route">{`${location.pathname}${location.search}`}</output>;
}

function renderMail(path = '/panel/messages?type=inbox') {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false, refetchOnWindowFocus: false } } });
  const auth = { user: { id: ME, email: 'me@example.com' } } as AuthState;
  render(
    <AuthContextForTests.Provider value={auth}>
      <QueryClientProvider client={client}>
        <MemoryRouter initialEntries={[path]}>
          <Routes>
            <Route
              path="/panel/messages"
              element={
                <>
                  <MailSidebar />
                  <MailPage />
                  <Location />
                </>
              }
            />
          </Routes>
        </MemoryRouter>
      </QueryClientProvider>
    </AuthContextForTests.Provider>,
  );
  return client;
}

interface World {
  list: MessageSummary[];
  full: Record<string, FullMessage>;
  unread: number;
}

/** A small mail server: one inbox page, full records by id, counts, the read PATCH and the views. */
function mailWorld(world: World, extra?: (request: Recorded) => { status: number; body?: unknown } | Promise<{ status: number; body?: unknown }> | undefined) {
  return fakeMailServer((request) => {
    const answer = extra?.(request);
    if (answer) return answer;
    const { method, path } = request;
    if (method === 'GET' && path === '/v1/mail/messages/counts') return { status: 200, body: { unread: world.unread, drafts: 2 } };
    if (method === 'GET' && path === '/v1/mail/messages') return { status: 200, body: page(world.list) };
    const id = /^\/v1\/mail\/messages\/([^/]+)/.exec(path)?.[1];
    if (method === 'GET' && id && path.endsWith(id)) return world.full[id] ? { status: 200, body: world.full[id] } : undefined;
    if (method === 'PATCH' && id && path.endsWith('/state')) {
      world.unread -= 1;
      return { status: 200, body: { read: true, bookmarked: false, archived: false, deleted: false, silent: false } };
    }
    return undefined;
  });
}

describe('the mail page', () => {
  it('opens an unread message, marks it read with one PATCH after the full record, and lowers the badge', async () => {
    const full = aFull({ recipients: [
      { userId: ME, user: { fullName: 'من' }, recipientType: 'to', read: false },
      { userId: 'u-cc', user: { fullName: 'رضا کریمی' }, recipientType: 'cc', read: true },
      { userId: 'u-bcc', user: { fullName: 'مخفی' }, recipientType: 'bcc', read: true },
    ] });
    const world = { list: [aSummary()], full: { m1: full }, unread: 1 };
    const server = mailWorld(world);
    const client = renderMail();

    const inbox = await screen.findByRole('link', { name: /صندوق ورودی/ });
    await waitFor(() => expect(within(inbox).getByText('۱')).toBeTruthy());
    await userEvent.click(await screen.findByRole('button', { name: /گزارش هفتگی/ }));
    expect(screen.getByRole('status', { name: 'route' }).textContent).toBe('/panel/messages?type=inbox&id=m1');

    const view = await screen.findByRole('article', { name: 'گزارش هفتگی' });
    await within(view).findByText('رضا کریمی');
    expect(within(view).queryByText('مخفی')).toBeNull();
    expect(within(view).getByRole('img', { name: 'خوانده شده' })).toBeTruthy();
    await waitFor(() => expect(server.count('PATCH', '/v1/mail/messages/m1/state')).toBe(1));
    const patch = server.requests.findIndex((r) => r.method === 'PATCH');
    const detail = server.requests.findIndex((r) => r.method === 'GET' && r.path === '/v1/mail/messages/m1');
    expect(detail).toBeGreaterThanOrEqual(0);
    expect(patch).toBeGreaterThan(detail);
    expect(server.requests[patch]!.body).toEqual({ read: true });
    await waitFor(() => expect(within(inbox).queryByText('۱')).toBeNull());
    expect(client.getQueryData<{ unread: number }>(mailKeys.counts())?.unread).toBe(0);

    // Choosing it again sends nothing more.
    await userEvent.click(screen.getByRole('button', { name: /گزارش هفتگی/ }));
    await act(() => client.refetchQueries({ queryKey: mailKeys.message('m1') }));
    expect(server.count('PATCH', '/v1/mail/messages/m1/state')).toBe(1);
  });

  it('shows each mailbox its own empty text and a failed list its error', async () => {
    const world = { list: [], full: {}, unread: 0 };
    mailWorld(world, (request) =>
      request.path === '/v1/mail/messages' && request.query.get('mailbox') === 'archived'
        ? { status: 503, body: { type: 'about:blank', title: 'x', status: 503, code: 'SERVICE_UNAVAILABLE' } }
        : undefined,
    );
    renderMail('/panel/messages?type=deleted');
    expect(await screen.findByText('سطل زباله خالی است')).toBeTruthy();
    await userEvent.click(screen.getByRole('link', { name: /بایگانی/ }));
    expect((await screen.findByRole('alert')).textContent).toBe('سرویس در حال حاضر در دسترس نیست. لطفاً کمی بعد دوباره تلاش کنید.');
  });

  it('rows show the encrypted mark instead of a preview, the reply mark, and recipients in sent', async () => {
    const world = {
      list: [aSummary({ id: 'e1', isEncrypted: true, subject: 'RE:  محرمانه', snippet: '{"iv":"x"}' }), aSummary({ id: 's1', subject: 'بودجه', recipientCount: 0 })],
      full: {},
      unread: 0,
    };
    mailWorld(world);
    renderMail();
    const row = await screen.findByRole('button', { name: /محرمانه/ });
    expect(within(row).getByText('پیام رمزنگاری شده')).toBeTruthy();
    expect(within(row).getByLabelText('پاسخ')).toBeTruthy();
    expect(within(row).queryByText(/iv/)).toBeNull();
    await userEvent.click(screen.getByRole('link', { name: /ارسال‌شده/ }));
    const sent = await screen.findByRole('button', { name: /بودجه/ });
    expect(within(sent).getByText('—')).toBeTruthy();
  });

  it('archives with its toast, clears the selection and refetches the lists', async () => {
    const world = { list: [aSummary({ read: true })], full: { m1: aFull({ read: true }) }, unread: 0 };
    const server = mailWorld(world, (request) =>
      request.method === 'PATCH' ? { status: 200, body: { read: true, bookmarked: false, archived: true, deleted: false, silent: false } } : undefined,
    );
    renderMail('/panel/messages?type=inbox&id=m1');
    const archive = await screen.findByRole('button', { name: 'بایگانی کردن' });
    const listsBefore = server.count('GET', '/v1/mail/messages');
    await userEvent.click(archive);
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('پیام بایگانی شد'));
    expect(server.requests.find((r) => r.method === 'PATCH')?.body).toEqual({ archived: true });
    await waitFor(() => expect(screen.getByRole('status', { name: 'route' }).textContent).toBe('/panel/messages?type=inbox'));
    await waitFor(() => expect(server.count('GET', '/v1/mail/messages')).toBeGreaterThan(listsBefore));
  });

  it('an archive ending after another message was chosen leaves that message open', async () => {
    const world = { list: [aSummary({ read: true }), aSummary({ id: 'm2', subject: 'بودجه', read: true })], full: { m1: aFull({ read: true }), m2: aFull({ id: 'm2', subject: 'بودجه', read: true }) }, unread: 0 };
    let answer!: () => void;
    const archived = new Promise<void>((resolve) => (answer = resolve));
    mailWorld(world, (request) =>
      request.method === 'PATCH' ? archived.then(() => ({ status: 200, body: { read: true, bookmarked: false, archived: true, deleted: false, silent: false } })) : undefined,
    );
    renderMail('/panel/messages?type=inbox&id=m1');
    await userEvent.click(await screen.findByRole('button', { name: 'بایگانی کردن' }));
    await userEvent.click(screen.getByRole('button', { name: /بودجه/ }));
    await screen.findByRole('article', { name: 'بودجه' });
    answer();
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('پیام بایگانی شد'));
    await act(() => Promise.resolve());
    expect(screen.getByRole('status', { name: 'route' }).textContent).toBe('/panel/messages?type=inbox&id=m2');
    expect(screen.getByRole('article', { name: 'بودجه' })).toBeTruthy();
  });

  it('a full record that fails after its row was shown says so with a retry, instead of loading for ever', async () => {
    let failing = true;
    const world = { list: [aSummary({ read: true })], full: { m1: aFull({ read: true, body: '<p>متن کامل پیام</p>' }) }, unread: 0 };
    mailWorld(world, (request) =>
      failing && request.method === 'GET' && request.path === '/v1/mail/messages/m1'
        ? { status: 503, body: { type: 'about:blank', title: 'x', status: 503, code: 'SERVICE_UNAVAILABLE' } }
        : undefined,
    );
    renderMail();
    await userEvent.click(await screen.findByRole('button', { name: /گزارش هفتگی/ }));
    const view = await screen.findByRole('article', { name: 'گزارش هفتگی' });
    const failure = await within(view).findByRole('alert');
    expect(failure.textContent).toContain('سرویس در حال حاضر در دسترس نیست');
    failing = false;
    await userEvent.click(within(failure).getByRole('button', { name: 'تلاش دوباره' }));
    expect(await within(view).findByText('متن کامل پیام')).toBeTruthy();
  });

  it('a failed bookmark says the action failed and keeps the message', async () => {
    const world = { list: [aSummary({ read: true })], full: { m1: aFull({ read: true }) }, unread: 0 };
    mailWorld(world, (request) => (request.method === 'PATCH' ? { status: 500, body: {} } : undefined));
    renderMail('/panel/messages?type=inbox&id=m1');
    await userEvent.click(await screen.findByRole('button', { name: 'بوکمارک' }));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith('خطا در انجام عملیات بوکمارک'));
    expect(screen.getByRole('status', { name: 'route' }).textContent).toBe('/panel/messages?type=inbox&id=m1');
  });

  it('loads the 21st message when the list is scrolled near its end', async () => {
    const first = Array.from({ length: 20 }, (_, index) => aSummary({ id: `p1-${index}`, subject: `پیام ${index + 1}`, read: true }));
    const server = fakeMailServer((request) => {
      if (request.path === '/v1/mail/messages/counts') return { status: 200, body: { unread: 0, drafts: 0 } };
      if (request.path !== '/v1/mail/messages') return undefined;
      return request.query.get('cursor') === 'c2'
        ? { status: 200, body: page([aSummary({ id: 'p2-0', subject: 'پیام ۲۱ام', read: true })]) }
        : { status: 200, body: page(first, 'c2') };
    });
    renderMail();
    const list = await screen.findByRole('list', { name: 'فهرست پیام‌ها' });
    await screen.findByText('پیام 20');
    expect(server.requests.find((r) => r.path === '/v1/mail/messages')?.query.get('limit')).toBe('20');
    Object.defineProperties(list, { scrollHeight: { value: 1000 }, clientHeight: { value: 300 }, scrollTop: { value: 500, writable: true } });
    fireEvent.scroll(list);
    expect(await screen.findByText('پیام ۲۱ام')).toBeTruthy();
  });
});
