import { afterEach, describe, expect, it } from 'vitest';
import { installFakeHost } from '../../test/fake-host';
import { loadProfiles, resetProfileCopyForTests } from '../profiles/profile-store';
import type { SessionRecord } from './session-record';
import {
  adoptLegacySession,
  clearSession,
  currentSessionKey,
  parkSession,
  readSession,
  restoreSession,
  saveTokens,
  subscribeSession,
  writeSession,
} from './session-store';

const session = (access: string, expiresAt = 0): SessionRecord => ({
  access_token: access,
  refresh_token: `refresh-${access}`,
  expires_at: expiresAt,
  user: { id: 'u1', email: 'u1@alborz.example.com' },
});

const stored = (key: string) => JSON.parse(localStorage.getItem(key) ?? 'null') as unknown;

afterEach(() => {
  delete window.braxoHost;
  resetProfileCopyForTests();
});

async function desktopWithActive(active: string | null) {
  installFakeHost({
    list_notification_profiles: () => [],
    read_active_notification_organization: () => active,
  });
  await loadProfiles();
}

describe('session keys', () => {
  it.each<[string, () => Promise<void>, string]>([
    ['the browser uses one key', async () => {}, 'braxo-desk.session'],
    ['the desktop scopes it by the active organization', () => desktopWithActive('alborz.example.com'), 'braxo-desk.session:alborz.example.com'],
    ['the desktop without an active organization', () => desktopWithActive(null), 'braxo-desk.session'],
  ])('%s', async (_name, arrange, key) => {
    await arrange();
    expect(currentSessionKey()).toBe(key);
  });
});

describe('session store', () => {
  it('imports a legacy session once and removes every legacy key', () => {
    localStorage.setItem('sb-vorlan-auth-token', 'not json');
    localStorage.setItem('sb-vorlan-demo-auth-token', JSON.stringify({ currentSession: session('old', 50) }));
    expect(readSession()).toEqual(session('old', 50));
    expect(stored('braxo-desk.session')).toEqual(session('old', 50));
    expect(localStorage.getItem('sb-vorlan-auth-token')).toBeNull();
    expect(localStorage.getItem('sb-vorlan-demo-auth-token')).toBeNull();
  });

  it('merges rotated tokens over the stored user and expiry', () => {
    writeSession(session('a', 500));
    const now = 1_000_000 * 1000;
    expect(saveTokens({ access_token: 'b', refresh_token: 'rb' }, null, now)).toEqual({
      ...session('a', 500),
      access_token: 'b',
      refresh_token: 'rb',
    });
    expect(saveTokens({ access_token: 'c', refresh_token: 'rc', expires_in: 900 }, null, now).expires_at).toBe(1_000_900);
  });

  it('announces writes and clears to its listeners', () => {
    const seen: (string | null)[] = [];
    const stop = subscribeSession((current) => seen.push(current?.access_token ?? null));
    writeSession(session('a'));
    clearSession();
    stop();
    writeSession(session('b'));
    expect(seen).toEqual(['a', null]);
  });

  it.each<[string, SessionRecord | null, SessionRecord | null, SessionRecord | null]>([
    ['keeps the unscoped session when it is newer', session('scoped', 100), session('unscoped', 200), session('unscoped', 200)],
    ['keeps the unscoped session when equally new', session('scoped', 100), session('unscoped', 100), session('unscoped', 100)],
    ['keeps the scoped session when it is newer', session('scoped', 300), session('unscoped', 200), session('scoped', 300)],
    ['moves an unscoped session into an empty key', null, session('unscoped', 1), session('unscoped', 1)],
    ['leaves a lone scoped session', session('scoped', 1), null, session('scoped', 1)],
  ])('adoptLegacySession %s', (_name, scoped, unscoped, kept) => {
    if (scoped) localStorage.setItem('braxo-desk.session:alborz.example.com', JSON.stringify(scoped));
    if (unscoped) localStorage.setItem('braxo-desk.session', JSON.stringify(unscoped));
    adoptLegacySession('alborz.example.com');
    expect(stored('braxo-desk.session:alborz.example.com')).toEqual(kept);
    expect(localStorage.getItem('braxo-desk.session')).toBeNull();
  });

  it('parks the browser session under the active organization and restores another', () => {
    localStorage.setItem('braxo-desk:active-server-id', 'alborz.example.com');
    writeSession(session('alborz'));
    localStorage.setItem('braxo-desk.session:zagros.example.com', JSON.stringify(session('zagros')));
    parkSession();
    expect(stored('braxo-desk.session:alborz.example.com')).toEqual(session('alborz'));
    expect(restoreSession('zagros.example.com')).toEqual(session('zagros'));
    expect(readSession()).toEqual(session('zagros'));
    expect(restoreSession('unknown.example.com')).toBeNull();
    expect(readSession()).toBeNull();
  });
});
