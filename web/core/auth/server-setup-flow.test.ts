import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost } from '../../test/fake-host';
import { resetApiClientForTests } from '../api/api-config';
import { getTenantDomain, readStoredRuntimeConfig, saveTenantConfig, type RuntimeConfig } from '../config/runtime-config';
import { getActiveId, loadProfiles, resetProfileCopyForTests, setActiveId } from '../profiles/profile-store';
import { isServerFlowActive } from '../profiles/server-flags';
import { readSession, writeSession } from '../session/session-store';
import { prepareServer, rollbackServer } from './server-setup-flow';

const configOf = (domain: string): RuntimeConfig => ({
  apiBaseUrl: `https://${domain}`,
  chatApiUrl: `https://${domain}`,
  chatWsUrl: `wss://${domain}`,
  appEnvTitle: domain,
  desktopDownloadUrl: `https://${domain}/download`,
});

const alborzSession = { access_token: 'a', refresh_token: 'r', expires_at: 0, user: { id: 'u-alborz' } };

afterEach(() => {
  delete window.braxoHost;
  resetProfileCopyForTests();
  resetApiClientForTests();
});

/** The state a failed add-server sign-in must leave untouched. */
function snapshotOfWindow() {
  return {
    activeId: getActiveId(),
    domain: getTenantDomain(),
    config: readStoredRuntimeConfig(),
    session: readSession(),
    storage: { ...localStorage },
  };
}

describe('a failed sign-in in the add-server dialog', () => {
  it('leaves the browser organization, its configuration and its session as before', async () => {
    saveTenantConfig('alborz.example.com', configOf('alborz.example.com'));
    await setActiveId('alborz.example.com');
    writeSession(alborzSession);
    const before = snapshotOfWindow();

    const clearAuthState = vi.fn();
    const snapshot = await prepareServer('zagros.example.com', configOf('zagros.example.com'), clearAuthState);
    expect(clearAuthState).toHaveBeenCalledOnce();
    expect(isServerFlowActive()).toBe(true);
    expect(getTenantDomain()).toBe('zagros.example.com');
    expect(readSession()).toBeNull();

    const reload = vi.fn();
    await rollbackServer(snapshot, reload);
    expect(snapshotOfWindow()).toEqual({
      ...before,
      storage: { ...before.storage, 'braxo-desk.session:alborz.example.com': JSON.stringify(alborzSession) },
    });
    expect(isServerFlowActive()).toBe(false);
    expect(reload).toHaveBeenCalledOnce();
  });

  it('leaves the desktop organization and its scoped session as before', async () => {
    const alborz = {
      organizationId: 'alborz.example.com',
      title: 'alborz.example.com',
      apiOrigin: 'https://alborz.example.com',
      chatApiOrigin: 'https://alborz.example.com',
      notificationSocketOrigin: 'wss://alborz.example.com',
      logoUrl: null,
      backgroundEnabled: true,
      connectionLabel: 'alborz.example.com',
    };
    const host = installFakeHost({
      list_notification_profiles: () => [alborz],
      read_active_notification_organization: () => 'alborz.example.com',
      set_active_notification_organization: ({ organizationId }) =>
        organizationId === 'zagros.example.com' ? Promise.reject('Organization profile not found') : null,
    });
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    await loadProfiles();
    saveTenantConfig('alborz.example.com', configOf('alborz.example.com'));
    writeSession(alborzSession);
    const before = snapshotOfWindow();

    const snapshot = await prepareServer('zagros.example.com', configOf('zagros.example.com'), () => {});
    expect(getActiveId()).toBe('zagros.example.com');
    expect(readSession()).toBeNull();
    await rollbackServer(snapshot, () => {});

    expect(snapshotOfWindow()).toEqual(before);
    // The server chosen for a sign-in that never happened has no profile, so the host never hears of it.
    expect(host.calls.filter((call) => call.command === 'set_active_notification_organization').map((call) => call.args)).toEqual([
      { organizationId: 'alborz.example.com' },
    ]);
    expect(errors).not.toHaveBeenCalled();
  });

  it('ends without a configuration when there was none before', async () => {
    const snapshot = await prepareServer('zagros.example.com', configOf('zagros.example.com'), () => {});
    const reload = vi.fn();
    await rollbackServer(snapshot, reload);
    expect(getTenantDomain()).toBeNull();
    expect(readStoredRuntimeConfig()).toBeNull();
    expect(getActiveId()).toBeNull();
    expect(reload).not.toHaveBeenCalled();
  });
});
