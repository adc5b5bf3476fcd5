import { describe, expect, it, vi } from 'vitest';
import type { NotificationProfile } from '../../core/profiles/notification-profile';
import { DesktopSettingsStore } from '../engine/desktop-settings';
import { DesktopNotificationView } from './desktop-view';

const profile = (index: number, backgroundEnabled: boolean): NotificationProfile =>
  ({
    organizationId: `org${index}.localhost`,
    title: `سازمان ${index}`,
    apiOrigin: `https://org${index}.localhost:8788`,
    chatApiOrigin: `https://org${index}.localhost:8788`,
    notificationSocketOrigin: `wss://org${index}.localhost:8788`,
    logoUrl: null,
    backgroundEnabled,
  }) as NotificationProfile;

/** A host profile store that refuses a 21st background profile, as the host does, and records writes. */
function fakeHost(profiles: NotificationProfile[]) {
  const store = new Map(profiles.map((p) => [p.organizationId, p]));
  const writes: string[] = [];
  const deps = {
    listProfiles: vi.fn(async () => [...store.values()]),
    upsertProfile: vi.fn(async (next: NotificationProfile) => {
      const others = [...store.values()].filter((p) => p.backgroundEnabled && p.organizationId !== next.organizationId);
      if (next.backgroundEnabled && others.length >= 20) throw new Error('at most 20 background profiles');
      store.set(next.organizationId, next);
      writes.push(`${next.backgroundEnabled ? 'on' : 'off'} ${next.organizationId}`);
    }),
    profilesChanged: vi.fn(async () => {}),
    settings: new DesktopSettingsStore(),
  };
  return { deps, store, writes };
}

describe('desktop notification view', () => {
  it('hydrates once for concurrent callers and keeps at most 20 background organizations in the settings', async () => {
    const host = fakeHost(Array.from({ length: 22 }, (_, i) => profile(i, true)));
    const view = new DesktopNotificationView(host.deps);
    await Promise.all([view.hydrate(), view.hydrate()]);
    expect(host.deps.listProfiles).toHaveBeenCalledTimes(1);
    expect(view.state.hydrated).toBe(true);
    expect(view.state.profiles[0]).toEqual({ organizationId: 'org0.localhost', title: 'سازمان 0', logoUrl: null, backgroundEnabled: true, connectionLabel: 'org0.localhost:8788' });
    expect(host.deps.settings.read().backgroundOrganizationIds).toHaveLength(20);
  });

  it('swaps one organization for another at the limit by switching off first', async () => {
    const host = fakeHost([...Array.from({ length: 20 }, (_, i) => profile(i, true)), profile(20, false)]);
    const view = new DesktopNotificationView(host.deps);
    await view.hydrate();
    const wanted = [...Array.from({ length: 19 }, (_, i) => `org${i + 1}.localhost`), 'org20.localhost'];
    await view.setBackgroundOrganizations(wanted);
    expect(host.writes).toEqual(['off org0.localhost', 'on org20.localhost']);
    expect(view.state.profiles.find((p) => p.organizationId === 'org0.localhost')!.backgroundEnabled).toBe(false);
    expect(host.deps.settings.read().backgroundOrganizationIds).toEqual(wanted);
    expect(host.deps.profilesChanged).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['more than 20', Array.from({ length: 21 }, (_, i) => `org${i}.localhost`), 'at most 20 Organizations may be enabled'],
    ['an organization without a profile', ['org0.localhost', 'nowhere.localhost'], 'unknown background Organization'],
  ])('refuses %s and writes nothing', async (_name, wanted, message) => {
    const host = fakeHost(Array.from({ length: 21 }, (_, i) => profile(i, i === 0)));
    const view = new DesktopNotificationView(host.deps);
    await view.hydrate();
    await expect(view.setBackgroundOrganizations(wanted)).rejects.toThrow(message);
    expect(host.writes).toEqual([]);
    expect(host.deps.profilesChanged).not.toHaveBeenCalled();
  });

  it('shows what the background window reports', async () => {
    const view = new DesktopNotificationView(fakeHost([profile(1, true)]).deps);
    const seen = vi.fn();
    view.subscribe(seen);
    view.applyRuntimeState(
      [{ organizationId: 'org1.localhost', title: 'سازمان ۱', logoUrl: null, backgroundEnabled: true, connectionLabel: 'org1' }],
      [{ organizationId: 'org1.localhost', connection: 'connected', unread: { messages: 3, conversations: 2 }, loginRequired: false }],
    );
    expect(seen).toHaveBeenCalledTimes(1);
    expect(view.state.connections[0]!.connection).toBe('connected');
  });
});
