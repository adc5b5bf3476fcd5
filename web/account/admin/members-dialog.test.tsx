import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api/api-error';
import type { GroupMember } from './api';
import { MembersDialog } from './members-dialog';

vi.setConfig({ testTimeout: 20_000 });

const NEDA = '0190a5d2-ac96-774b-bcce-b302099a0001';
const REZA = '0190a5d2-ac96-774b-bcce-b302099a0002';
const PEOPLE = [
  { id: NEDA, fullName: 'ندا کریمی', avatarUrl: null },
  { id: REZA, fullName: 'رضا موسوی', avatarUrl: null },
];
const GROUP = { id: 'g1', name: 'تیم طراحی', description: null, avatarUrl: null, memberCount: 0 };
const memberOf = (person: (typeof PEOPLE)[number]): GroupMember => ({ id: `m-${person.id}`, userId: person.id, role: 'reader', user: person });

const server = vi.hoisted(() => ({ members: [] as GroupMember[], membersPending: false, addMember: vi.fn() }));
const toast = vi.hoisted(() => ({ success: vi.fn(), warning: vi.fn(), error: vi.fn(), info: vi.fn() }));
vi.mock('sonner', () => ({ toast }));
vi.mock('./api', async (original) => ({
  ...(await original<typeof import('./api')>()),
  groupMembersQuery: (groupId: string) => ({
    queryKey: ['members', groupId],
    queryFn: () => (server.membersPending ? new Promise<never>(() => {}) : Promise.resolve([...server.members])),
  }),
  wholeUserDirectoryQuery: () => ({ queryKey: ['directory'], queryFn: async () => PEOPLE }),
  addMember: server.addMember,
  refreshMembership: (client: QueryClient, groupId: string) => client.invalidateQueries({ queryKey: ['members', groupId] }),
}));

const conflict = () =>
  new ApiError({ message: 'exists', status: 409, problem: { type: 'about:blank', title: 'Conflict', status: 409, code: 'CONFLICT' } as never });

beforeEach(() => {
  vi.clearAllMocks();
  server.members = [];
  server.membersPending = false;
});

function show() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false }, mutations: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <MembersDialog group={GROUP} onOpenChange={() => {}} />
    </QueryClientProvider>,
  );
}

describe('the members dialog', () => {
  it('after a partial conflict, neither the one added nor the one already a member stays chosen', async () => {
    // Neda is added; Reza turns out to be a member already (another administrator added him).
    server.addMember.mockImplementation(async (_group: string, userId: string) => {
      if (userId === REZA) {
        server.members.push(memberOf(PEOPLE[1]!));
        throw conflict();
      }
      server.members.push(memberOf(PEOPLE[0]!));
      return memberOf(PEOPLE[0]!);
    });
    show();
    await userEvent.click(await screen.findByRole('checkbox', { name: 'ندا کریمی' }));
    await userEvent.click(screen.getByRole('checkbox', { name: 'رضا موسوی' }));
    await userEvent.click(screen.getByRole('button', { name: 'افزودن 2 عضو' }));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith('این کاربر قبلاً عضو گروه است'));
    expect(toast.warning).toHaveBeenCalledWith('1 از 2 عضو اضافه شدند');
    expect(await screen.findByRole('button', { name: 'افزودن عضو' })).toBeTruthy();
    expect(screen.queryByRole('checkbox')).toBeNull();
    expect(screen.getByRole('table', { name: 'اعضای گروه' }).textContent).toContain('رضا موسوی');
  });

  it('keeps a failure that may succeed on another try chosen', async () => {
    server.addMember.mockRejectedValue(new TypeError('Failed to fetch'));
    show();
    await userEvent.click(await screen.findByRole('checkbox', { name: 'ندا کریمی' }));
    await userEvent.click(screen.getByRole('button', { name: 'افزودن 1 عضو' }));
    await waitFor(() => expect(toast.error).toHaveBeenCalled());
    expect(await screen.findByRole('button', { name: 'افزودن 1 عضو' })).toBeTruthy();
    expect(screen.getByRole('checkbox', { name: 'ندا کریمی' })).toHaveProperty('checked', true);
  });

  it('says the members are loading while they load', async () => {
    server.membersPending = true;
    show();
    await screen.findByRole('checkbox', { name: 'ندا کریمی' });
    expect(screen.getByRole('table', { name: 'اعضای گروه' }).getAttribute('aria-busy')).toBe('true');
    expect(screen.getByText('در حال بارگذاری...')).toBeTruthy();
  });
});
