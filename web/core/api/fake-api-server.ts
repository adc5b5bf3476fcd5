import { vi } from 'vitest';
import { configureApiClient, resetApiClientForTests } from './api-config';

/** The signed-in person of the fake session. */
export const FAKE_USER_ID = 'user-me';

export interface RecordedRequest {
  method: string;
  url: string;
  body: unknown;
}

/** Gives the API client a signed-in session whose token never needs a refresh. */
export function signInFakeSession(userId = FAKE_USER_ID): void {
  configureApiClient({
    baseURL: 'https://alborz.localhost',
    chatBaseURL: 'https://alborz.localhost',
    notificationBaseURL: 'https://alborz.localhost',
    readSession: () => ({ access_token: 'tok', refresh_token: 'r', expires_at: Math.floor(Date.now() / 1000) + 3600, user: { id: userId } }),
    saveTokens: () => {
      throw new Error('no refresh in these tests');
    },
    isSessionExpiring: () => false,
    onSessionExpired: () => {},
    onPasswordChangeRequired: () => {},
  });
}

/**
 * Points the API client at a fake server for one test: answers are given in order (204 when
 * none is left) and every request is recorded with its path, query and JSON body.
 */
export function fakeApiServer() {
  const answers: { status: number; body?: unknown }[] = [];
  const requests: RecordedRequest[] = [];
  signInFakeSession();
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      const { pathname, search } = new URL(url);
      requests.push({ method: init.method ?? 'GET', url: pathname + search, body: init.body ? JSON.parse(String(init.body)) : undefined });
      const answer = answers.shift() ?? { status: 204 };
      return new Response(answer.body === undefined ? null : JSON.stringify(answer.body), { status: answer.status });
    }),
  );
  return { answers, requests };
}

export function stopFakeApiServer(): void {
  vi.unstubAllGlobals();
  resetApiClientForTests();
}
