import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApiClient, resetApiClientForTests } from '../api/api-config';
import { googleUrl } from './auth-api';

beforeEach(() => {
  configureApiClient({
    baseURL: 'https://alborz.example.com',
    chatBaseURL: 'https://alborz.example.com',
    notificationBaseURL: 'https://alborz.example.com',
    readSession: () => null,
    saveTokens: () => ({ access_token: '', refresh_token: '', expires_at: 0, user: null }),
    isSessionExpiring: () => false,
    onSessionExpired: () => {},
    onPasswordChangeRequired: () => {},
  });
});

afterEach(() => {
  vi.unstubAllGlobals();
  resetApiClientForTests();
});

describe('Google sign-in address', () => {
  it.each<[string, boolean]>([
    ['https://accounts.example.com/o/oauth2/auth?state=s', true],
    ['javascript:alert("gotcha")', false],
    ['data:text/html,<script>alert(1)</script>', false],
  ])('%s is followed: %s', async (url, followed) => {
    vi.stubGlobal('fetch', vi.fn(async () => new Response(JSON.stringify({ url }), { status: 200 })));
    const answer = googleUrl({ redirectTo: '/panel' });
    if (followed) await expect(answer).resolves.toEqual({ url });
    else await expect(answer).rejects.toMatchObject({ status: 200 });
  });
});
