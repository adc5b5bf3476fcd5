import { QueryClient } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApiClient, resetApiClientForTests } from '../api/api-config';
import type { AlertPage } from './api';
import { notificationKeys } from './account-scope';
import { markOneRead } from './read-marking';

const account = { personId: 'p-1', organizationId: 'alborz.example.com' };
const unread: AlertPage = {
  items: [{ id: 'a1', kind: 'mail.reply.received', target: { type: 'alert-list' }, title: 't', senderName: null, excerpt: null, readAt: null, createdAt: '2026-03-11T10:00:00.000Z' }],
  pageInfo: { nextCursor: null, hasMore: false },
};

let answer: (response: Response) => void;

beforeEach(() => {
  configureApiClient({
    baseURL: 'https://alborz.localhost',
    chatBaseURL: 'https://alborz.localhost',
    notificationBaseURL: 'https://alborz.localhost',
    readSession: () => ({ access_token: 'tok', refresh_token: 'r', expires_at: Math.floor(Date.now() / 1000) + 3600, user: { id: 'p-1' } }),
    saveTokens: () => {
      throw new Error('no refresh in these tests');
    },
    isSessionExpiring: () => false,
    onSessionExpired: () => {},
    onPasswordChangeRequired: () => {},
  });
  vi.stubGlobal('fetch', vi.fn(() => new Promise<Response>((resolve) => (answer = resolve))));
});
afterEach(() => {
  vi.unstubAllGlobals();
  resetApiClientForTests();
});

describe('read marking', () => {
  it('leaves the cache alone when the account was dropped while the request ran', async () => {
    const client = new QueryClient();
    client.setQueryData(notificationKeys.alerts(account), unread);
    client.setQueryData(notificationKeys.summary(account), { unreadAlerts: 1 });
    const marking = markOneRead({ client, account, now: () => '2026-03-11T11:00:00.000Z' }, 'a1');
    await vi.waitFor(() => expect(fetch).toHaveBeenCalled());
    expect(client.getQueryData(notificationKeys.summary(account))).toEqual({ unreadAlerts: 0 });

    client.removeQueries({ queryKey: ['notifications'] });
    client.setQueryData(notificationKeys.summary(account), { unreadAlerts: 7 });
    answer(new Response(null, { status: 503 }));
    await marking;
    expect(client.getQueryData(notificationKeys.summary(account))).toEqual({ unreadAlerts: 7 });
    expect(client.getQueryData(notificationKeys.alerts(account))).toBeUndefined();
  });
});
