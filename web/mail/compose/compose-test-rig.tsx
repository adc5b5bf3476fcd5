import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, screen } from '@testing-library/react';
import { createMemoryRouter, RouterProvider, useLocation } from 'react-router-dom';
import { vi } from 'vitest';
import { AuthContextForTests, type AuthState } from '../../core/session/auth-provider';
import { MailPage } from '../mail-page';
import { fakeMailServer, ME, type Recorded } from '../test-mail';
import { ComposePage } from './compose-page';

export const PEOPLE = [
  { id: 'user-sara', fullName: 'سارا احمدی', avatarUrl: null },
  { id: 'user-reza', fullName: 'رضا کریمی', avatarUrl: null },
];

/** A window whose width can cross the workspace's one breakpoint while the page is open. */
export function resizableWindow(narrow = false) {
  const listeners = new Set<() => void>();
  const query = {
    get matches() {
      return narrow;
    },
    addEventListener: (_: string, listener: () => void) => listeners.add(listener),
    removeEventListener: (_: string, listener: () => void) => listeners.delete(listener),
  };
  vi.stubGlobal('matchMedia', () => query);
  return {
    resize(toNarrow: boolean) {
      narrow = toNarrow;
      for (const listener of [...listeners]) listener();
    },
  };
}

type Answer = { status: number; body?: unknown } | undefined | Promise<{ status: number; body?: unknown } | undefined>;

/**
 * The compose calls of a small mail server: the directory (answered when `directory` resolves),
 * drafts with versions, sends, and whatever `extra` answers first.
 */
export function composeServer({ directory = Promise.resolve(), extra }: { directory?: Promise<void>; extra?(request: Recorded): Answer } = {}) {
  const server = fakeMailServer(async (request) => {
    const answer = await extra?.(request);
    if (answer) return answer;
    const { method, path } = request;
    if (method === 'GET' && path === '/v1/users') {
      await directory;
      return { status: 200, body: { items: PEOPLE, pageInfo: { page: 1, limit: 100, total: PEOPLE.length } } };
    }
    if (method === 'GET' && path === '/v1/groups') {
      await directory;
      return { status: 200, body: { items: [], pageInfo: { page: 1, limit: 100, total: 0 } } };
    }
    if (method === 'GET' && path === '/v1/mail/messages') return { status: 200, body: { items: [], pageInfo: { nextCursor: null, hasMore: false } } };
    if (method === 'GET' && path === '/v1/mail/messages/counts') return { status: 200, body: { unread: 0, drafts: 0 } };
    return undefined;
  });
  return server;
}

function Location() {
  const location = useLocation();
  return <output aria-label="route">{`${location.pathname}${location.search}`}</output>;
}

/** The compose page and the mail page in a data router, as the app mounts them. */
export function renderComposeRoutes(path = '/panel/compose', client = new QueryClient({ defaultOptions: { queries: { retry: false, refetchOnWindowFocus: false } } })) {
  const auth = { user: { id: ME, email: 'me@example.com' } } as AuthState;
  const router = createMemoryRouter(
    [
      { path: '/panel/compose', element: (<><ComposePage /><Location /></>) },
      { path: '/panel/messages', element: (<><MailPage /><Location /></>) },
      { path: '/panel/chat', element: <Location /> },
    ],
    { initialEntries: [path] },
  );
  const view = render(
    <AuthContextForTests.Provider value={auth}>
      <QueryClientProvider client={client}>
        <RouterProvider router={router} />
      </QueryClientProvider>
    </AuthContextForTests.Provider>,
  );
  return { ...view, client, router };
}

export const bodyEditor = () => screen.getByRole('textbox', { name: 'محتوای پیام' });
