import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetApiClientForTests } from '../api/api-config';
import { AuthContextForTests, type AuthState } from '../session/auth-provider';
import { NotificationBell } from './notification-bell';
import { signInFakeSession } from '../api/fake-api-server';

const toastError = vi.hoisted(() => vi.fn());
vi.mock('sonner', () => ({ toast: { error: toastError } }));

const CONVERSATION = '0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2b';
const MESSAGE = '0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2c';

const alert = (id: string, overrides: Record<string, unknown> = {}) => ({
  id,
  kind: 'chat.message.mentioned',
  target: { type: 'chat-message', conversationId: CONVERSATION, messageId: MESSAGE },
  presentation: { title: `عنوان ${id}`, senderName: 'سارا', excerpt: `متن ${id}` },
  readAt: null,
  createdAt: new Date(Date.now() - 5 * 60_000).toISOString(),
  ...overrides,
});

type Answer = { status: number; body?: unknown } | Promise<{ status: number; body?: unknown }>;
let routes: Record<string, Answer[]>;
let requests: string[];

beforeEach(() => {
  routes = {};
  requests = [];
  signInFakeSession('p-1');
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      const request = `${init.method ?? 'GET'} ${new URL(url).pathname}`;
      requests.push(init.body ? `${request} ${String(init.body)}` : request);
      const answer = await (routes[request]?.shift() ?? { status: 404 });
      return new Response(answer.body === undefined ? null : JSON.stringify(answer.body), { status: answer.status });
    }),
  );
});
afterEach(() => {
  vi.unstubAllGlobals();
  resetApiClientForTests();
  toastError.mockReset();
});

function Location() {
  const location = useLocation();
  return <output aria-label="route">{`${location.pathname}${location.search}`}</output>;
}

function renderBell() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const auth = { user: { id: 'p-1', email: 'me@example.com' } } as AuthState;
  render(
    <AuthContextForTests.Provider value={auth}>
      <QueryClientProvider client={client}>
        <MemoryRouter initialEntries={['/panel']}>
          <Routes>
            <Route path="*" element={<><NotificationBell /><Location /></>} />
          </Routes>
        </MemoryRouter>
      </QueryClientProvider>
    </AuthContextForTests.Provider>,
  );
}

const summary = (unreadAlerts: number) => ({ status: 200, body: { unreadAlerts } });
const list = (...items: unknown[]) => ({ status: 200, body: { items, pageInfo: { nextCursor: null, hasMore: false } } });
const open = async () => userEvent.click(screen.getByRole('button', { name: 'اعلان‌ها' }));
const route = () => screen.getByRole('status', { name: 'route' }).textContent;

describe('notification center', () => {
  it('shows 120 unread alerts as ۹۹+ with the whole count in its label', async () => {
    routes['GET /v1/notifications/me/summary'] = [summary(120)];
    renderBell();
    const badge = await screen.findByRole('status', { name: 'تعداد اعلان‌های خوانده‌نشده: ۱۲۰' });
    expect(badge.textContent).toBe('۹۹+');
  });

  it('fetches the list only once opened and shows each alert with its badge, Persian title and date', async () => {
    let answer: (page: ReturnType<typeof list>) => void = () => {};
    routes['GET /v1/notifications/me/summary'] = [summary(1)];
    routes['GET /v1/notifications/me/alerts'] = [new Promise((resolve) => (answer = resolve))];
    renderBell();
    await screen.findByRole('status', { name: 'تعداد اعلان‌های خوانده‌نشده: ۱' });
    expect(requests).toEqual(['GET /v1/notifications/me/summary']);

    await open();
    const dialog = screen.getByRole('dialog', { name: 'اعلان‌ها' });
    expect(await within(dialog).findByText('در حال بارگذاری اعلان‌ها')).toBeTruthy();
    answer(
      list(
        alert('a1', { kind: 'chat.call.missed', presentation: { title: 'Missed call', senderName: null, excerpt: null } }),
        alert('a2', { kind: 'calendar.event.shared', readAt: '2026-03-01T10:00:00.000Z', presentation: { title: 'جلسه', excerpt: '2026-02-30' } }),
      ),
    );
    const [missed, shared] = await within(dialog).findAllByRole('button', { name: /تماس ازدست‌رفته|جلسه/ });
    expect(missed!.textContent).toBe('تماس ازدست‌رفتهتماس ازدست‌رفته۵ دقیقه پیشخوانده‌نشده');
    expect(shared!.textContent).toContain('2026-02-30');
    expect(shared!.textContent).toContain('خوانده‌شده');
    expect(requests).toContain('GET /v1/notifications/me/alerts');
  });

  it('marks an unread alert read at once and puts it back when the request fails', async () => {
    let fail: (answer: { status: number }) => void = () => {};
    routes['GET /v1/notifications/me/summary'] = [summary(2)];
    routes['GET /v1/notifications/me/alerts'] = [list(alert('a1'), alert('a2')), list(alert('a1'), alert('a2'))];
    routes['PATCH /v1/notifications/me/alerts/a1'] = [new Promise((resolve) => (fail = resolve))];
    renderBell();
    await screen.findByRole('status', { name: 'تعداد اعلان‌های خوانده‌نشده: ۲' });
    await open();
    await userEvent.click(await screen.findByRole('button', { name: /عنوان a1/ }));

    expect(route()).toBe(`/panel/chat/${CONVERSATION}?msg=${MESSAGE}`);
    await screen.findByRole('status', { name: 'تعداد اعلان‌های خوانده‌نشده: ۱' });
    expect(requests).toContain('PATCH /v1/notifications/me/alerts/a1 {"read":true}');

    fail({ status: 503 });
    await screen.findByRole('status', { name: 'تعداد اعلان‌های خوانده‌نشده: ۲' });
    await open();
    expect((await screen.findByRole('button', { name: /عنوان a1/ })).textContent).toContain('خوانده‌نشده');
  });

  it('only closes the list and marks the alert read when its target is the alert list', async () => {
    routes['GET /v1/notifications/me/summary'] = [summary(1)];
    routes['GET /v1/notifications/me/alerts'] = [list(alert('a1', { target: { type: 'alert-list' } }))];
    routes['PATCH /v1/notifications/me/alerts/a1'] = [{ status: 200, body: alert('a1', { target: { type: 'alert-list' }, readAt: '2026-03-11T10:00:00.000Z' }) }];
    renderBell();
    await open();
    await userEvent.click(await screen.findByRole('button', { name: /عنوان a1/ }));
    expect(screen.queryByRole('dialog')).toBeNull();
    await waitFor(() => expect(requests).toContain('PATCH /v1/notifications/me/alerts/a1 {"read":true}'));
    expect(route()).toBe('/panel');
    await waitFor(() => expect(screen.queryByRole('status', { name: /تعداد اعلان‌های خوانده‌نشده/ })).toBeNull());
  });

  it('marks every alert read and shows no count', async () => {
    routes['GET /v1/notifications/me/summary'] = [summary(2)];
    routes['GET /v1/notifications/me/alerts'] = [list(alert('a1'), alert('a2'))];
    routes['PATCH /v1/notifications/me/alerts'] = [{ status: 204 }];
    renderBell();
    await screen.findByRole('status', { name: 'تعداد اعلان‌های خوانده‌نشده: ۲' });
    await open();
    await screen.findByRole('button', { name: /عنوان a1/ });
    await userEvent.click(screen.getByRole('button', { name: 'خواندن همه' }));
    expect(screen.queryByRole('status', { name: /تعداد اعلان‌های خوانده‌نشده/ })).toBeNull();
    expect(screen.getAllByText('خوانده‌شده')).toHaveLength(2);
    expect((screen.getByRole('button', { name: 'خواندن همه' }) as HTMLButtonElement).disabled).toBe(true);
    expect(requests).toContain('PATCH /v1/notifications/me/alerts {"read":true}');
  });

  it('toasts a failed list and shows the empty texts', async () => {
    routes['GET /v1/notifications/me/summary'] = [summary(0)];
    routes['GET /v1/notifications/me/alerts'] = [{ status: 500 }];
    renderBell();
    await open();
    expect(await screen.findByText('اعلانی وجود ندارد')).toBeTruthy();
    expect(screen.getByText('وقتی پیام جدید یا پاسخ دریافت کنید، اینجا نمایش داده می‌شود.')).toBeTruthy();
    expect(toastError).toHaveBeenCalledWith('خطا در دریافت اعلان‌ها');
    expect((screen.getByRole('button', { name: 'خواندن همه' }) as HTMLButtonElement).disabled).toBe(true);
  });
});
