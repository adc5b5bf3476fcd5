import { describe, expect, it } from 'vitest';
import { importLegacySession, jwtExpiry } from './legacy-session';
import { isSessionExpiring, parseSessionRecord } from './session-record';

function jwt(claims: object): string {
  const encode = (value: object) => btoa(JSON.stringify(value)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  return `${encode({ alg: 'HS256' })}.${encode(claims)}.signature`;
}

describe('parseSessionRecord', () => {
  it.each<[string, unknown, unknown]>([
    [
      'a complete record',
      { access_token: 'a', refresh_token: 'r', expires_at: 100, user: { id: 'u', email: 'e@x.io' } },
      { access_token: 'a', refresh_token: 'r', expires_at: 100, user: { id: 'u', email: 'e@x.io' } },
    ],
    ['a numeric string expiry', { access_token: 'a', expires_at: '1700' }, { access_token: 'a', refresh_token: '', expires_at: 1700, user: null }],
    ['a non-numeric expiry', { access_token: 'a', expires_at: 'soon' }, { access_token: 'a', refresh_token: '', expires_at: 0, user: null }],
    ['tokens of the wrong type', { access_token: 5, refresh_token: {}, user: { id: 'u' } }, { access_token: '', refresh_token: '', expires_at: 0, user: { id: 'u' } }],
    [
      'only the known string user fields',
      { access_token: 'a', user: { id: 'u', full_name: 'مریم', avatar_url: 7, role: 'admin' } },
      { access_token: 'a', refresh_token: '', expires_at: 0, user: { id: 'u', full_name: 'مریم' } },
    ],
    ['a user with an empty id', { access_token: 'a', user: { id: '' } }, { access_token: 'a', refresh_token: '', expires_at: 0, user: null }],
    ['neither token nor user', { refresh_token: 'r', user: { id: '' } }, null],
    ['not an object', 'token', null],
    ['an array', [], null],
  ])('%s', (_name, input, expected) => {
    expect(parseSessionRecord(input)).toEqual(expected);
  });
});

describe('isSessionExpiring', () => {
  const now = 1_000_000 * 1000;
  it.each<[string, number, boolean]>([
    ['far from expiry', 1_000_000 + 91, false],
    ['exactly 90 s before expiry', 1_000_000 + 90, true],
    ['60 s before expiry', 1_000_000 + 60, true],
    ['already expired', 1_000_000 - 1, true],
    ['expiry unknown', 0, false],
  ])('%s', (_name, expiresAt, expiring) => {
    expect(isSessionExpiring({ access_token: 'a', refresh_token: 'r', expires_at: expiresAt, user: null }, 90, now)).toBe(expiring);
  });
});

describe('legacy session import', () => {
  const now = 2_000_000 * 1000;
  const token = jwt({ sub: 'u', exp: 2_000_500 });
  it.each<[string, unknown, number | null]>([
    ['its own expires_at', { access_token: token, expires_at: 2_000_100 }, 2_000_100],
    ['the wrapper expiresAt', { currentSession: { access_token: token }, expiresAt: 2_000_200 }, 2_000_200],
    ['now + expires_in', { currentSession: { access_token: token, expires_in: 3600 } }, 2_003_600],
    ['the token exp claim', { currentSession: { access_token: token } }, 2_000_500],
    ['nothing known', { access_token: 'opaque' }, 0],
    ['no token and no user', { currentSession: { refresh_token: 'r' } }, null],
  ])('takes the expiry from %s', (_name, stored, expiresAt) => {
    const session = importLegacySession(stored, now);
    expect(session?.expires_at ?? null).toBe(expiresAt);
  });

  it.each([
    ['a token without payload', 'abc'],
    ['a payload that is not JSON', 'a.bm90IGpzb24.c'],
    ['a payload without exp', jwt({ sub: 'u' })],
  ])('reads no expiry from %s', (_name, value) => {
    expect(jwtExpiry(value)).toBeNull();
  });
});
