import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactElement } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api/api-error';
import type { AdministeredUser } from './api';
import { DeleteUserDialog, UserDialog } from './user-dialogs';
import { LAST_ADMIN_TEXT } from './user-refusals';

vi.setConfig({ testTimeout: 20_000 });

const mocks = vi.hoisted(() => ({
  toast: { success: vi.fn(), warning: vi.fn(), error: vi.fn(), info: vi.fn() },
  editUser: vi.fn(),
  deleteUser: vi.fn(),
}));
vi.mock('sonner', () => ({ toast: mocks.toast }));
vi.mock('./api', async (original) => ({
  ...(await original<typeof import('./api')>()),
  editUser: mocks.editUser,
  deleteUser: mocks.deleteUser,
  refreshUserLists: async () => {},
}));

const ADMIN: AdministeredUser = { id: 'u-admin', fullName: 'سارا احمدی', email: 'admin@alborz.localhost', phone: null, unit: null, role: 'admin', isActive: true, avatarUrl: null };
const problem = (status: number, code: string) =>
  new ApiError({ message: code, status, problem: { type: 'about:blank', title: code, status, code } as never });

beforeEach(() => vi.clearAllMocks());

const withClient = (children: ReactElement) =>
  render(<QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false }, mutations: { retry: false } } })}>{children}</QueryClientProvider>);

describe('the last active administrator', () => {
  it.each<[string, () => void, string, string]>([
    ['editing', () => void withClient(<UserDialog open user={ADMIN} isSelf={false} onOpenChange={() => {}} />), 'ذخیره تغییرات', 'editUser'],
    ['deleting', () => void withClient(<DeleteUserDialog user={ADMIN} onOpenChange={() => {}} />), 'حذف کاربر', 'deleteUser'],
  ])('%s that the server refuses says why in Persian', async (_name, show, button, call) => {
    mocks[call as 'editUser' | 'deleteUser'].mockRejectedValue(problem(422, 'UNPROCESSABLE'));
    show();
    await userEvent.click(screen.getByRole('button', { name: button }));
    await waitFor(() => expect(mocks.toast.error).toHaveBeenCalledWith(LAST_ADMIN_TEXT));
  });
});
