import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost } from '../../test/fake-host';
import { isSessionExpiring, type SessionRecord } from '../session/session-record';
import { configureApiClient, resetApiClientForTests, type ApiClientOptions } from './api-config';
import { apiErrorMessage, apiErrorStatus } from './api-error';
import { callEndpoint } from './endpoint';
import { sendRequest } from './http-client';

interface Seen {
  url: string;
  method: string;
  headers: Record<string, string>;
  body: unknown;
}

const problem = (code: string, status: number) => ({ type: 'about:blank', title: code, status, code });

/** A workspace server in memory: access tokens it accepts, and counts of refreshes. */
function fakeServer() {
  const seen: Seen[] = [];
  const server = {
    seen,
    validTokens: new Set(['fresh']),
    refreshAnswer: { status: 200, body: { accessToken: 'fresh', refreshToken: 'r2', expiresIn: 900, user: { id: 'u1' } } } as {
      status: number;
      body: unknown;
    },
    mePassword: false,
    refreshCalls: () => seen.filter((entry) => entry.url.endsWith('/v1/auth/refresh')).length,
  };
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      const headers = Object.fromEntries(Object.entries((init.headers ?? {}) as Record<string, string>));
      seen.push({ url, method: init.method ?? 'GET', headers, body: init.body });
      const json = (status: number, body: unknown) =>
        new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });
      const path = new URL(url).pathname;
      if (path === '/v1/auth/refresh') return json(server.refreshAnswer.status, server.refreshAnswer.body);
      if (path === '/v1/auth/login') return json(401, problem('UNAUTHENTICATED', 401));
      if (server.mePassword) return json(403, problem('PASSWORD_CHANGE_REQUIRED', 403));
      const token = headers.Authorization?.replace('Bearer ', '');
      if (!token || !server.validTokens.has(token)) return json(401, problem('TOKEN_EXPIRED', 401));
      return json(200, { ok: true });
    }),
  );
  return server;
}

let session: SessionRecord | null;
let options: ApiClientOptions;
const nowSeconds = () => Math.floor(Date.now() / 1000);

beforeEach(() => {
  session = { access_token: 'stale', refresh_token: 'r1', expires_at: nowSeconds() + 3600, user: { id: 'u1' } };
  options = {
    baseURL: 'https://alborz.example.com',
    chatBaseURL: 'https://chat.alborz.example.com',
    notificationBaseURL: 'https://alborz.example.com',
    readSession: () => session,
    saveTokens: (update) => {
      session = {
        access_token: update.access_token,
        refresh_token: update.refresh_token,
        expires_at: nowSeconds() + (update.expires_in ?? 0),
        user: session?.user ?? null,
      };
      return session;
    },
    isSessionExpiring: (current) => isSessionExpiring(current),
    onSessionExpired: vi.fn(),
    onPasswordChangeRequired: vi.fn(),
  };
  configureApiClient(options);
});

afterEach(() => {
  vi.unstubAllGlobals();
  resetApiClientForTests();
  delete window.braxoHost;
});

describe('main API client', () => {
  it('refreshes once on a 401 and repeats the request with the new token', async () => {
    const server = fakeServer();
    await expect(sendRequest('main', { url: '/v1/me' })).resolves.toEqual({ ok: true });
    expect(server.refreshCalls()).toBe(1);
    expect(server.seen.at(-1)?.headers.Authorization).toBe('Bearer fresh');
    expect(JSON.parse(server.seen.find((entry) => entry.url.endsWith('/refresh'))!.body as string)).toEqual({ refreshToken: 'r1' });
    expect(session?.refresh_token).toBe('r2');
  });

  it('hands a second 401 on the repeated request to the caller', async () => {
    const server = fakeServer();
    server.validTokens.clear();
    const error = await sendRequest('main', { url: '/v1/me' }).catch((e: unknown) => e);
    expect(apiErrorStatus(error)).toBe(401);
    expect(server.refreshCalls()).toBe(1);
    expect(options.onSessionExpired).not.toHaveBeenCalled();
  });

  it('does not refresh for a 401 from sign-in and keeps its problem code', async () => {
    const server = fakeServer();
    const error = await sendRequest('main', { method: 'POST', url: '/v1/auth/login', data: {} }).catch((e: unknown) => e);
    expect(apiErrorMessage(error)).toBe('برای ادامه باید وارد حساب کاربری خود شوید.');
    expect(server.refreshCalls()).toBe(0);
  });

  it.each<[string, { status: number; body: unknown }, boolean]>([
    ['a rejected refresh token ends the session', { status: 401, body: problem('SESSION_REVOKED', 401) }, true],
    ['a server fault leaves the session', { status: 503, body: problem('SERVICE_UNAVAILABLE', 503) }, false],
  ])('%s', async (_name, refreshAnswer, expired) => {
    const server = fakeServer();
    server.refreshAnswer = refreshAnswer;
    await expect(sendRequest('main', { url: '/v1/me' })).rejects.toMatchObject({ status: refreshAnswer.status });
    expect(vi.mocked(options.onSessionExpired).mock.calls.length).toBe(expired ? 1 : 0);
    expect(session?.access_token).toBe('stale');
  });

  it('refreshes once for two requests made 60 s before expiry; both carry the new token', async () => {
    const server = fakeServer();
    session = { ...session!, expires_at: nowSeconds() + 60 };
    await Promise.all([sendRequest('main', { url: '/v1/me' }), sendRequest('main', { url: '/v1/changelog' })]);
    expect(server.refreshCalls()).toBe(1);
    const calls = server.seen.filter((entry) => !entry.url.endsWith('/refresh'));
    expect(calls.map((entry) => entry.headers.Authorization)).toEqual(['Bearer fresh', 'Bearer fresh']);
  });

  it('reports a forced password change', async () => {
    const server = fakeServer();
    server.mePassword = true;
    await expect(sendRequest('main', { url: '/v1/me' })).rejects.toMatchObject({ status: 403 });
    expect(options.onPasswordChangeRequired).toHaveBeenCalledOnce();
  });
});

describe('every client', () => {
  it('does not retry a 401 on the chat API', async () => {
    const server = fakeServer();
    await expect(sendRequest('chat', { url: '/v1/chat/conversations' })).rejects.toMatchObject({ status: 401 });
    expect(server.refreshCalls()).toBe(0);
    expect(server.seen[0]?.url).toBe('https://chat.alborz.example.com/v1/chat/conversations');
  });

  it('sends the desktop identity only from the desktop', async () => {
    const server = fakeServer();
    session = { ...session!, access_token: 'fresh' };
    await sendRequest('main', { url: '/v1/me' });
    installFakeHost();
    await sendRequest('main', { url: '/v1/me' });
    expect(server.seen[0]?.headers['X-Braxo-Client']).toBeUndefined();
    expect(server.seen[1]?.headers['X-Braxo-Client']).toMatch(/^BraxoDesk\/0\.2\.42( \((Windows|macOS|Linux)\))?$/);
  });

  it('lets the platform write the multipart content type of a form upload', async () => {
    const server = fakeServer();
    session = { ...session!, access_token: 'fresh' };
    const form = new FormData();
    form.set('file', new Blob(['x']), 'a.txt');
    await sendRequest('main', { method: 'POST', url: '/v1/drive/files', data: form });
    expect(Object.keys(server.seen[0]!.headers).map((key) => key.toLowerCase())).not.toContain('content-type');
    expect(server.seen[0]?.body).toBe(form);
  });

  it('goes out without Authorization when there is no session', async () => {
    const server = fakeServer();
    session = null;
    await sendRequest('main', { method: 'POST', url: '/v1/auth/login', data: {} }).catch(() => undefined);
    expect(server.seen[0]?.headers.Authorization).toBeUndefined();
    expect(server.seen[0]?.headers['Content-Type']).toBe('application/json');
  });

  it('never reaches the network with a signal that is already aborted', async () => {
    const server = fakeServer();
    const controller = new AbortController();
    controller.abort();
    const call = callEndpoint('main', { url: '/v1/me' }, undefined, {}, controller.signal);
    await expect(call).rejects.toMatchObject({ cancelled: true });
    expect(server.seen).toEqual([]);
  });

  it('fails at once when used before configuration', () => {
    resetApiClientForTests();
    expect(() => callEndpoint('main', { url: '/v1/me' })).toThrow(/configureApiClient\(\{ baseURL/);
  });
});
