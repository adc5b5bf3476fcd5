import { QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createQueryClient } from '../../core/api/query-client';
import { fakeApiServer, stopFakeApiServer } from '../../core/api/fake-api-server';
import { ApiKeysPage } from './api-keys-page';

// Each case walks a whole flow through the DOM, which takes seconds on a loaded machine.
vi.setConfig({ testTimeout: 20_000 });

const toast = vi.hoisted(() => ({ error: vi.fn(), success: vi.fn(), info: vi.fn() }));
vi.mock('sonner', () => ({ toast }));
vi.mock('../../core/session/auth-provider', () => ({ useAuth: () => ({ profile: { id: 'u1', email: 'a@b', role: 'user' } }) }));

const PLAIN = 'brx_Secret-Never-Kept-1234567890';
const record = {
  id: 'k1',
  name: 'کلید گزارش',
  description: null,
  keyPrefix: 'brx_Secret-N',
  maskedKey: 'brx_Secret-N••••',
  permissions: ['read'],
  status: 'active',
  createdAt: '2026-03-21T08:00:00.000Z',
  lastUsedAt: null,
  expiresAt: null,
};
const forbidden = { type: 'x', title: 'x', status: 403, code: 'FORBIDDEN' };

let server: ReturnType<typeof fakeApiServer>;
beforeEach(() => {
  server = fakeApiServer();
  vi.clearAllMocks();
});
afterEach(stopFakeApiServer);

function show() {
  const client = createQueryClient(() => {});
  render(
    <QueryClientProvider client={client}>
      <ApiKeysPage />
    </QueryClientProvider>,
  );
  return client;
}

async function create(name: string) {
  await userEvent.click(await screen.findByRole('button', { name: 'ایجاد کلید جدید' }));
  const form = screen.getByRole('dialog', { name: 'ایجاد کلید API جدید' });
  await userEvent.click(within(form).getByLabelText('نام کلید *'));
  await userEvent.paste(name);
  await userEvent.click(within(form).getByRole('button', { name: 'ایجاد کلید' }));
}

describe('API keys page', () => {
  it('a list that fails to load says so with a retry, never that there are no keys', async () => {
    server.answers.push({ status: 503, body: { type: 'x', title: 'x', status: 503, code: 'SERVICE_UNAVAILABLE' } }, { status: 200, body: { items: [record] } });
    show();
    const failure = await screen.findByRole('alert');
    expect(within(failure).getByText('خطا در بارگذاری')).toBeTruthy();
    expect(screen.queryByText('کلیدی وجود ندارد')).toBeNull();
    await userEvent.click(within(failure).getByRole('button', { name: 'تلاش مجدد' }));
    expect(await screen.findByText('کلید گزارش')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('shows the whole key once, keeps it out of every cache and forgets it on closing', async () => {
    server.answers.push({ status: 200, body: { items: [] } }, { status: 201, body: { ...record, plainKey: PLAIN } }, { status: 200, body: { items: [record] } });
    const client = show();
    await create('  کلید گزارش ');
    expect((await screen.findByLabelText('کلید API')).textContent).toBe(PLAIN);
    expect(server.requests[1]).toEqual({ method: 'POST', url: '/v1/api-keys', body: { name: 'کلید گزارش', description: null, permissions: ['read'] } });
    const cached = JSON.stringify([client.getQueryCache().getAll().map((q) => q.state.data), client.getMutationCache().getAll().map((m) => m.state)]);
    expect(cached).not.toContain(PLAIN);

    await userEvent.click(screen.getByText('بستن'));
    expect(screen.queryByText(PLAIN)).toBeNull();
  });

  it.each([
    ['a refused permission', { status: 403, body: forbidden }, 'دسترسی «مدیریت» و «انتشار تغییرات» فقط برای ادمین‌ها قابل انتخاب است'],
    ['a refusal without a body', { status: 400 }, 'خطا در ایجاد کلید API'],
  ])('names %s', async (_name, refusal, text) => {
    server.answers.push({ status: 200, body: { items: [] } }, refusal);
    show();
    await create('k');
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith(text));
    expect(screen.queryByRole('dialog', { name: 'کلید API جدید' })).toBeNull();
  });

  it('asks for a name before anything is sent', async () => {
    server.answers.push({ status: 200, body: { items: [] } });
    show();
    await userEvent.click(await screen.findByRole('button', { name: 'ایجاد کلید جدید' }));
    await userEvent.click(screen.getByRole('button', { name: 'ایجاد کلید' }));
    expect(screen.getByRole('alert').textContent).toBe('لطفاً نام کلید را وارد کنید');
    expect(server.requests).toHaveLength(1);
  });
});
