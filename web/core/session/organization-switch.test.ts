import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost } from '../../test/fake-host';
import { resetApiClientForTests } from '../api/api-config';
import { getTenantDomain, saveTenantConfig, type RuntimeConfig } from '../config/runtime-config';
import { getActiveId, loadProfiles, resetProfileCopyForTests } from '../profiles/profile-store';
import type { ServerProfile } from '../profiles/server-profile';
import { OrganizationSwitchError, registerDraftCheckpoint, switchOrganization } from './organization-switch';
import { writeSession } from './session-store';

const profileOf = (domain: string): ServerProfile => {
  const runtimeConfig: RuntimeConfig = {
    apiBaseUrl: `https://${domain}`,
    chatApiUrl: `https://${domain}`,
    chatWsUrl: `wss://${domain}`,
    appEnvTitle: domain,
    desktopDownloadUrl: `https://${domain}/download`,
  };
  return { id: domain, domain, appEnvTitle: domain, runtimeConfig };
};

const session = { access_token: 'zagros-token', refresh_token: 'r', expires_at: 0, user: { id: 'u' } };

const cleanups: (() => void)[] = [];

afterEach(() => {
  cleanups.splice(0).forEach((cleanup) => cleanup());
  delete window.braxoHost;
  resetProfileCopyForTests();
  resetApiClientForTests();
});

async function desktopOn(active: string, activation: () => unknown = () => null) {
  const host = installFakeHost({
    list_notification_profiles: () => [],
    read_active_notification_organization: () => active,
    set_active_notification_organization: activation,
  });
  await loadProfiles();
  saveTenantConfig(active, profileOf(active).runtimeConfig);
  return host;
}

describe('switchOrganization', () => {
  it('enters an organization with a session and reloads on the panel', async () => {
    await desktopOn('alborz.example.com');
    localStorage.setItem('braxo-desk.session:zagros.example.com', JSON.stringify(session));
    const navigate = vi.fn();
    const reload = vi.fn();
    const result = await switchOrganization(profileOf('zagros.example.com'), { navigate, reload, clearQueries: () => {} });
    expect(result).toEqual({ organizationId: 'zagros.example.com', session, requiresLogin: false });
    expect(navigate).toHaveBeenCalledWith('/panel');
    expect(reload).toHaveBeenCalledOnce();
    expect(getActiveId()).toBe('zagros.example.com');
    expect(getTenantDomain()).toBe('zagros.example.com');
  });

  it('sends an organization without a session to its sign-in page, without reloading', async () => {
    await desktopOn('alborz.example.com');
    const navigate = vi.fn();
    const reload = vi.fn();
    const result = await switchOrganization(profileOf('zagros.example.com'), {
      navigate,
      reload,
      clearQueries: () => {},
      pendingTarget: { type: 'alert-list' },
    });
    expect(result.requiresLogin).toBe(true);
    expect(navigate).toHaveBeenCalledWith('/auth/login/psw');
    expect(reload).not.toHaveBeenCalled();
    expect(JSON.parse(localStorage.getItem('braxo-desk:pending-organization-target:zagros.example.com')!)).toEqual({
      type: 'alert-list',
    });
  });

  it.each<[string, () => Promise<void>, string, string]>([
    [
      'a failing draft checkpoint',
      async () => {
        await desktopOn('alborz.example.com');
        cleanups.push(registerDraftCheckpoint(() => Promise.reject(new Error('disk full'))));
      },
      'checkpoint',
      'Draft checkpoint failed; the current Organization remains active.',
    ],
    [
      'a host that refuses the activation',
      async () => {
        await desktopOn('alborz.example.com', () => Promise.reject('Organization profile not found'));
      },
      'activation',
      'The destination Organization could not be activated.',
    ],
  ])('keeps the current organization after %s', async (_name, arrange, phase, message) => {
    await arrange();
    writeSession({ ...session, access_token: 'alborz-token' });
    const error = await switchOrganization(profileOf('zagros.example.com'), { navigate: vi.fn(), reload: vi.fn() }).catch(
      (failure: unknown) => failure,
    );
    expect(error).toBeInstanceOf(OrganizationSwitchError);
    expect(error).toMatchObject({ phase, message });
    expect(getActiveId()).toBe('alborz.example.com');
    expect(getTenantDomain()).toBe('alborz.example.com');
  });

  it.each<[string, Partial<ServerProfile>, string]>([
    ['a blank id', { id: ' ' }, 'Invalid Organization switch target.'],
    ['a blank domain', { domain: '' }, 'Invalid Organization switch domain.'],
    ['no runtime configuration', { runtimeConfig: undefined }, 'Organization runtime config is required.'],
  ])('refuses a target with %s', async (_name, change, message) => {
    await expect(switchOrganization({ ...profileOf('zagros.example.com'), ...change } as ServerProfile)).rejects.toThrow(message);
  });
});
