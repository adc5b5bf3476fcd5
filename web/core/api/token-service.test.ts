import { afterEach, describe, expect, it, vi } from 'vitest';
import type { SessionRecord } from '../session/session-record';
import type { ApiClientOptions } from './api-config';
import { TokenService } from './token-service';

const problem = (code: string, status: number) => ({ type: 'about:blank', title: code, status, code });

function serviceWith(session: SessionRecord | null, coordinateRefresh?: ApiClientOptions['coordinateRefresh']) {
  let stored = session;
  const options: ApiClientOptions = {
    baseURL: 'https://alborz.example.com',
    chatBaseURL: 'https://alborz.example.com',
    notificationBaseURL: 'https://alborz.example.com',
    readSession: () => stored,
    saveTokens: (update) => (stored = { ...stored!, access_token: update.access_token, refresh_token: update.refresh_token }),
    isSessionExpiring: () => true,
    onSessionExpired: vi.fn(),
    onPasswordChangeRequired: vi.fn(),
    coordinateRefresh,
  };
  return { service: new TokenService(options), stored: () => stored };
}

function answerRefresh(status: number, body: unknown) {
  const fetch = vi.fn(async () => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } }));
  vi.stubGlobal('fetch', fetch);
  return fetch;
}

const session: SessionRecord = { access_token: 'old', refresh_token: 'r1', expires_at: 1, user: { id: 'u' } };

afterEach(() => vi.unstubAllGlobals());

describe('recoverAuthentication', () => {
  it.each<[string, SessionRecord | null, number, unknown, 'retry' | 'fatal']>([
    ['no refresh token', { ...session, refresh_token: '' }, 200, {}, 'fatal'],
    ['a successful rotation', session, 200, { accessToken: 'new', refreshToken: 'r2', expiresIn: 900 }, 'retry'],
    ['a revoked session', session, 401, problem('SESSION_REVOKED', 401), 'fatal'],
    ['a forbidden refresh', session, 403, problem('FORBIDDEN', 403), 'fatal'],
    ['a server fault', session, 503, problem('SERVICE_UNAVAILABLE', 503), 'retry'],
    ['rate limiting', session, 429, problem('RATE_LIMITED', 429), 'retry'],
  ])('%s → %s', async (_name, current, status, body, outcome) => {
    answerRefresh(status, body);
    expect(await serviceWith(current).service.recoverAuthentication()).toBe(outcome);
  });
});

describe('token rotation', () => {
  it('sends only the refresh token, without bearer token or client identity', async () => {
    const fetch = answerRefresh(200, { accessToken: 'new', refreshToken: 'r2', expiresIn: 900 });
    const { service, stored } = serviceWith(session);
    expect(await service.getValidAccessToken()).toBe('new');
    expect(fetch).toHaveBeenCalledWith('https://alborz.example.com/v1/auth/refresh', expect.objectContaining({
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ refreshToken: 'r1' }),
    }));
    expect(stored()?.refresh_token).toBe('r2');
  });

  it('keeps the current token when a refresh fails for a reason that is not fatal', async () => {
    answerRefresh(503, problem('SERVICE_UNAVAILABLE', 503));
    expect(await serviceWith(session).service.getValidAccessToken()).toBe('old');
  });

  it('runs the rotation inside the coordinator, which may answer with another window\'s token', async () => {
    const fetch = answerRefresh(200, {});
    const coordinate = vi.fn(async (input: Parameters<NonNullable<ApiClientOptions['coordinateRefresh']>>[0]) => {
      expect(input.observedRefreshToken).toBe('r1');
      expect(input.readLatest()).toEqual({ refreshToken: 'r1', value: 'old' });
      return 'from-another-window';
    });
    expect(await serviceWith(session, coordinate).service.getValidAccessToken()).toBe('from-another-window');
    expect(fetch).not.toHaveBeenCalled();
  });

  it('takes the tokens another window stored when the server refuses the one this window saw', async () => {
    const { service, stored } = serviceWith({ ...session });
    const { service: other } = serviceWith({ ...session });
    vi.stubGlobal('fetch', vi.fn(async () => {
      // The other window's rotation lands in the shared storage while this one's request is out.
      stored()!.refresh_token = 'r2';
      stored()!.access_token = 'theirs';
      return new Response(JSON.stringify(problem('SESSION_REVOKED', 401)), { status: 401 });
    }));
    expect(await service.refresh()).toBe('theirs');
    // With nothing newer stored, the same refusal ends the session.
    expect(await other.recoverAuthentication()).toBe('fatal');
  });
});
