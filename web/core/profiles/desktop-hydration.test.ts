import { afterEach, describe, expect, it } from 'vitest';
import { installFakeHost } from '../../test/fake-host';
import { resetApiClientForTests } from '../api/api-config';
import { getTenantDomain, isConfigured } from '../config/runtime-config';
import { discardDesktopHydration, hydrateDesktopProfiles } from './desktop-hydration';
import type { NotificationProfile } from './notification-profile';
import { getActiveId, resetProfileCopyForTests } from './profile-store';

const record = (id: string, connectionLabel = id): NotificationProfile => ({
  organizationId: id,
  title: id,
  apiOrigin: `https://${id}`,
  chatApiOrigin: `https://${id}`,
  notificationSocketOrigin: `wss://${id}`,
  logoUrl: null,
  backgroundEnabled: true,
  connectionLabel,
});

afterEach(() => {
  delete window.braxoHost;
  discardDesktopHydration();
  resetProfileCopyForTests();
  resetApiClientForTests();
  document.title = '';
});

describe('desktop start-up hydration', () => {
  it('enters the active organization, moving an unscoped session into its key', async () => {
    installFakeHost({
      list_notification_profiles: () => [record('alborz.example.com'), record('zagros.example.com')],
      read_active_notification_organization: () => 'zagros.example.com',
    });
    localStorage.setItem('braxo-desk.session', JSON.stringify({ access_token: 'a', expires_at: 5 }));
    expect(await hydrateDesktopProfiles()).toEqual({ status: 'ready', hostConfigured: true });
    expect(getTenantDomain()).toBe('zagros.example.com');
    expect(isConfigured()).toBe(true);
    expect(document.title).toBe('BraxoDesk | zagros.example.com');
    expect(localStorage.getItem('braxo-desk.session')).toBeNull();
    expect(JSON.parse(localStorage.getItem('braxo-desk.session:zagros.example.com')!)).toMatchObject({ access_token: 'a' });
  });

  it('makes the first organization active when none is', async () => {
    const host = installFakeHost({
      list_notification_profiles: () => [record('alborz.example.com')],
      read_active_notification_organization: () => null,
    });
    await hydrateDesktopProfiles();
    expect(getActiveId()).toBe('alborz.example.com');
    expect(host.calls).toContainEqual({ command: 'set_active_notification_organization', args: { organizationId: 'alborz.example.com' } });
  });

  it.each<[string, NotificationProfile[]]>([
    ['no organization at all', []],
    ['an organization whose domain does not normalise', [record('printer.local', 'printer.local')]],
  ])('clears configuration and session for %s', async (_name, records) => {
    installFakeHost({ list_notification_profiles: () => records, read_active_notification_organization: () => null });
    localStorage.setItem('braxo-desk:desktop-tenant-domain', 'alborz.example.com');
    localStorage.setItem('braxo-desk.session', JSON.stringify({ access_token: 'a' }));
    expect(await hydrateDesktopProfiles()).toEqual({ status: 'ready', hostConfigured: false });
    expect(getTenantDomain()).toBeNull();
    expect(localStorage.getItem('braxo-desk.session')).toBeNull();
  });

  it.each<[string, () => unknown, string]>([
    ['a host that refuses', () => Promise.reject('notification profile storage is corrupt'), 'notification profile storage is corrupt'],
    ['a host that answers nonsense', () => [{ organizationId: 'Bad' }], 'invalid profile response'],
    ['a host that rejects without a text', () => Promise.reject(''), 'راه‌اندازی سازمان دسکتاپ انجام نشد'],
  ])('is blocked by %s, and runs again once discarded', async (_name, list, message) => {
    const host = installFakeHost({ list_notification_profiles: list, read_active_notification_organization: () => null });
    expect(await hydrateDesktopProfiles()).toEqual({ status: 'blocked', message });
    await hydrateDesktopProfiles();
    expect(host.commands().filter((command) => command === 'list_notification_profiles')).toHaveLength(1);
    host.handlers.list_notification_profiles = () => [];
    discardDesktopHydration();
    expect(await hydrateDesktopProfiles()).toEqual({ status: 'ready', hostConfigured: false });
  });
});
