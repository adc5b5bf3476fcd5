import { QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createQueryClient } from '../../core/api/query-client';
import { fakeApiServer, stopFakeApiServer } from '../../core/api/fake-api-server';
import { PROBLEM_MESSAGES } from '../../core/api/problem-details';
import LinkDialog from './link-dialog';
import { MessengerSection } from './messenger-section';

vi.setConfig({ testTimeout: 20_000 });

const toast = vi.hoisted(() => ({ error: vi.fn(), success: vi.fn(), info: vi.fn() }));
vi.mock('sonner', () => ({ toast }));
vi.mock('../../core/session/auth-provider', () => ({ useAuth: () => ({ user: { id: 'u1' } }) }));

const bale = { messenger: 'bale', configured: true, linked: false, isEnabled: false, chatId: null };
const problem = (status: number, code: string) => ({ status, body: { type: 'x', title: 'x', status, code } });

let server: ReturnType<typeof fakeApiServer>;
beforeEach(() => {
  server = fakeApiServer();
  vi.clearAllMocks();
});
afterEach(stopFakeApiServer);

const withClient = (children: ReactElement) => render(<QueryClientProvider client={createQueryClient(() => {})}>{children}</QueryClientProvider>);

describe('messenger accounts', () => {
  it('a list that fails to load says so with a retry, not an empty section', async () => {
    server.answers.push(problem(503, 'SERVICE_UNAVAILABLE'), { status: 200, body: { items: [bale] } });
    withClient(<MessengerSection />);
    const failure = await screen.findByRole('alert');
    expect(within(failure).getByText('خطا در بارگذاری')).toBeTruthy();
    await userEvent.click(within(failure).getByRole('button', { name: 'تلاش مجدد' }));
    expect(await screen.findByRole('region', { name: 'بله' })).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it.each([
    ['forbidden', problem(403, 'FORBIDDEN'), PROBLEM_MESSAGES.FORBIDDEN],
    ['a conflict', problem(409, 'CONFLICT'), PROBLEM_MESSAGES.CONFLICT],
  ])('a link code refused as %s says the problem and closes the dialog', async (_name, answer, text) => {
    server.answers.push({ status: 200, body: { items: [bale] } }, answer);
    const onClose = vi.fn();
    withClient(<LinkDialog messenger="bale" label="بله" onClose={onClose} />);
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(server.requests.map((request) => request.method)).toEqual(['GET', 'POST']);
    expect(toast.error).toHaveBeenCalledWith(text);
  });
});
