import { afterEach, describe, expect, it, vi } from 'vitest';

const toasts = vi.hoisted(() => ({ info: vi.fn() }));
vi.mock('sonner', () => ({ toast: toasts }));
import { installFakeHost } from '../../test/fake-host';
import { scopedSessionKey } from '../config/storage-keys';
import type { NotificationProfile } from './notification-profile';
import {
  ActiveServerDeleteError,
  backgroundLimitText,
  canDeleteProfile,
  deleteProfile,
  getActiveId,
  listProfiles,
  loadProfiles,
  resetProfileCopyForTests,
  setActiveId,
  upsertProfile,
} from './profile-store';
import { fromNotificationProfile } from './profile-mapping';

function record(id: string): NotificationProfile {
  return {
    organizationId: id,
    title: id,
    apiOrigin: `https://${id}`,
    chatApiOrigin: `https://${id}`,
    notificationSocketOrigin: `wss://${id}`,
    logoUrl: null,
    backgroundEnabled: true,
    connectionLabel: id,
  };
}

/** A host whose profile file is a plain array in memory. */
function hostWithProfiles(records: NotificationProfile[], active: string | null) {
  const state = { records: [...records], active };
  const host = installFakeHost({
    list_notification_profiles: () => state.records,
    read_active_notification_organization: () => state.active,
    upsert_notification_profile: ({ profile }) => {
      const next = profile as NotificationProfile;
      const others = state.records.filter((entry) => entry.organizationId !== next.organizationId);
      if (next.backgroundEnabled && others.filter((entry) => entry.backgroundEnabled).length >= 20) {
        return Promise.reject('at most 20 Organizations may be background-enabled');
      }
      const index = state.records.findIndex((entry) => entry.organizationId === next.organizationId);
      if (index === -1) state.records.push(next);
      else state.records[index] = next;
      return null;
    },
    set_active_notification_organization: ({ organizationId }) => {
      if (organizationId !== null && !state.records.some((entry) => entry.organizationId === organizationId)) {
        return Promise.reject('Organization profile not found');
      }
      state.active = organizationId as string | null;
      return null;
    },
    delete_notification_profile_for_logout: ({ organizationId }) => {
      state.records = state.records.filter((entry) => entry.organizationId !== organizationId);
      if (state.active === organizationId) state.active = null;
      return null;
    },
  });
  return { host, state };
}

afterEach(() => {
  vi.restoreAllMocks();
  toasts.info.mockClear();
  delete window.braxoHost;
  resetProfileCopyForTests();
});

function serviceMessages(host: ReturnType<typeof installFakeHost>) {
  return host.calls.filter((call) => call.command === 'shell:event.emit_to').map((call) => call.args.payload);
}

describe('desktop profile store', () => {
  it('loads the host list and the active organization into its copy', async () => {
    hostWithProfiles([record('alborz.example.com'), record('zagros.example.com')], 'zagros.example.com');
    const loaded = await loadProfiles();
    expect(loaded.activeId).toBe('zagros.example.com');
    expect(listProfiles().map((profile) => profile.id)).toEqual(['alborz.example.com', 'zagros.example.com']);
  });

  it('fails the whole load when one host entry is invalid', async () => {
    hostWithProfiles([record('alborz.example.com'), { ...record('zagros.example.com'), apiOrigin: 'http://x.test' }], null);
    await expect(loadProfiles()).rejects.toThrow('invalid profile response');
  });

  it('writes the host record and tells the background window', async () => {
    const { host, state } = hostWithProfiles([], null);
    await upsertProfile(fromNotificationProfile(record('alborz.example.com')));
    expect(state.records).toEqual([record('alborz.example.com')]);
    expect(serviceMessages(host)).toEqual([
      { version: 1, type: 'profiles-changed', organizationId: 'alborz.example.com' },
    ]);
  });

  it('keeps quiet towards the background window when asked to', async () => {
    const { host } = hostWithProfiles([], null);
    await upsertProfile(fromNotificationProfile(record('alborz.example.com')), { notifyNotificationService: false });
    expect(serviceMessages(host)).toEqual([]);
  });

  it('announces a new active organization after the host stored it', async () => {
    const { host, state } = hostWithProfiles([record('alborz.example.com')], null);
    await loadProfiles();
    await setActiveId('alborz.example.com');
    expect(state.active).toBe('alborz.example.com');
    expect(serviceMessages(host)).toEqual([
      { version: 1, type: 'active-organization-changed', organizationId: 'alborz.example.com' },
    ]);
  });

  it('keeps a twenty-first organization with background notifications off, and says why', async () => {
    const twenty = Array.from({ length: 20 }, (_, n) => record(`org${n + 1}.example.com`));
    const { state } = hostWithProfiles(twenty, 'org1.example.com');
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    await loadProfiles();
    await upsertProfile({ ...fromNotificationProfile(record('org21.example.com')), appEnvTitle: 'سازمان ۲۱' });
    expect(state.records).toHaveLength(21);
    expect(state.records[20]).toMatchObject({ organizationId: 'org21.example.com', backgroundEnabled: false });
    expect(listProfiles().find((profile) => profile.id === 'org21.example.com')?.backgroundEnabled).toBe(false);
    expect(toasts.info).toHaveBeenCalledWith(backgroundLimitText('سازمان ۲۱'), expect.anything());
    expect(error).not.toHaveBeenCalled();
    // It stays after a reload of the window.
    resetProfileCopyForTests();
    expect((await loadProfiles()).profiles.map((profile) => profile.id)).toContain('org21.example.com');
  });

  it('makes a server chosen before its first sign-in active on the host only once its profile is stored', async () => {
    const { host, state } = hostWithProfiles([], null);
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    await loadProfiles();
    await setActiveId('alborz.example.com');
    expect(getActiveId()).toBe('alborz.example.com');
    expect(host.commands()).not.toContain('set_active_notification_organization');
    await upsertProfile(fromNotificationProfile(record('alborz.example.com')));
    await setActiveId('alborz.example.com');
    expect(state.active).toBe('alborz.example.com');
    expect(error).not.toHaveBeenCalled();
  });

  it('refuses to delete the active organization while another remains', async () => {
    hostWithProfiles([record('alborz.example.com'), record('zagros.example.com')], 'alborz.example.com');
    await loadProfiles();
    expect(canDeleteProfile('alborz.example.com')).toBe(false);
    await expect(deleteProfile('alborz.example.com')).rejects.toThrow(ActiveServerDeleteError);
    await expect(deleteProfile('alborz.example.com')).rejects.toThrow(
      'Cannot delete the Active Organization while other servers remain; switch away first.',
    );
  });

  it('deletes the only organization with its session and logs it out of the background window', async () => {
    const { host, state } = hostWithProfiles([record('alborz.example.com')], 'alborz.example.com');
    localStorage.setItem(scopedSessionKey('alborz.example.com'), '{"access_token":"a"}');
    await loadProfiles();
    await deleteProfile('alborz.example.com');
    expect(state.records).toEqual([]);
    expect(getActiveId()).toBeNull();
    expect(localStorage.getItem(scopedSessionKey('alborz.example.com'))).toBeNull();
    expect(serviceMessages(host)).toEqual([
      { version: 1, type: 'organization-logout', organizationId: 'alborz.example.com' },
    ]);
  });

  it('restores its copy when the host refuses a delete', async () => {
    const { host } = hostWithProfiles([record('alborz.example.com'), record('zagros.example.com')], 'alborz.example.com');
    host.handlers.delete_notification_profile_for_logout = () => Promise.reject('credential broker task failed');
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    await loadProfiles();
    await expect(deleteProfile('zagros.example.com')).rejects.toBe('credential broker task failed');
    expect(listProfiles().map((profile) => profile.id)).toEqual(['alborz.example.com', 'zagros.example.com']);
    expect(error).toHaveBeenCalledWith('Failed to delete desktop Organization profile', 'credential broker task failed');
  });
});

describe('browser profile store', () => {
  it('keeps only entries with a string id and domain', async () => {
    localStorage.setItem(
      'braxo-desk:server-profiles',
      JSON.stringify([{ id: 'a.example.com', domain: 'a.example.com' }, { id: 7 }, 'x', null]),
    );
    expect(listProfiles()).toEqual([{ id: 'a.example.com', domain: 'a.example.com' }]);
  });

  it('reads unreadable storage as no profiles', () => {
    localStorage.setItem('braxo-desk:server-profiles', '{oops');
    expect(listProfiles()).toEqual([]);
  });

  it('merges into the entry with the same id', async () => {
    const profile = fromNotificationProfile(record('alborz.example.com'));
    await upsertProfile(profile);
    await upsertProfile({ ...profile, lastUserName: 'مریم' });
    expect(listProfiles()).toEqual([{ ...profile, lastUserName: 'مریم' }]);
  });
});
