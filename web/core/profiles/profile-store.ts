import { toast } from 'sonner';
import { removeItem, readJson, readItem, writeItem, writeJson } from '../config/local-store';
import { getRuntimeConfig, getTenantDomain } from '../config/runtime-config';
import { ACTIVE_SERVER_ID_KEY, SERVER_PROFILES_KEY, scopedSessionKey } from '../config/storage-keys';
import { isDesktopEnvironment } from '../host/host-bridge';
import { sendToNotificationService } from '../host/notification-service-messages';
import {
  deleteHostProfile,
  listHostProfiles,
  readHostActiveOrganization,
  setHostActiveOrganization,
  upsertHostProfile,
} from './host-profiles';
import { fromNotificationProfile, toNotificationProfile } from './profile-mapping';
import type { LastUserFields, ServerProfile } from './server-profile';

/**
 * The organizations this installation knows. In the desktop the host owns the list and the
 * active organization; this window keeps a copy filled at start-up and after each own write.
 * In the browser both live in local storage.
 */

export class ActiveServerDeleteError extends Error {
  constructor() {
    super('Cannot delete the Active Organization while other servers remain; switch away first.');
    this.name = 'ActiveServerDeleteError';
  }
}

let desktopProfiles: ServerProfile[] = [];
let desktopActiveId: string | null = null;
const listeners = new Set<() => void>();

function announce(): void {
  for (const listener of listeners) listener();
}

/** Called whenever the list or the active organization changes in this window. */
export function subscribeProfiles(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

function tellNotificationService(message: Parameters<typeof sendToNotificationService>[0]): Promise<void> {
  return sendToNotificationService(message).catch((error: unknown) => {
    console.error('Failed to reconcile the desktop Notification Service', error);
  });
}

function readBrowserProfiles(): ServerProfile[] {
  const stored = readJson(SERVER_PROFILES_KEY);
  if (!Array.isArray(stored)) return [];
  return stored.filter(
    (entry): entry is ServerProfile =>
      typeof entry === 'object' &&
      entry !== null &&
      typeof (entry as ServerProfile).id === 'string' &&
      typeof (entry as ServerProfile).domain === 'string',
  );
}

export function listProfiles(): ServerProfile[] {
  return isDesktopEnvironment() ? [...desktopProfiles] : readBrowserProfiles();
}

export async function loadProfiles(): Promise<{ profiles: ServerProfile[]; activeId: string | null }> {
  if (!isDesktopEnvironment()) return { profiles: readBrowserProfiles(), activeId: getActiveId() };
  const [records, activeId] = await Promise.all([listHostProfiles(), readHostActiveOrganization()]);
  const previous = new Map(desktopProfiles.map((profile) => [profile.id, profile]));
  desktopProfiles = records.map((record) => {
    const known = previous.get(record.organizationId);
    const lastUser: LastUserFields = known
      ? {
          lastUserId: known.lastUserId,
          lastUserName: known.lastUserName,
          lastUserEmail: known.lastUserEmail,
          lastUserAvatarUrl: known.lastUserAvatarUrl,
        }
      : {};
    return dropUndefined({ ...fromNotificationProfile(record), ...lastUser });
  });
  desktopActiveId = activeId;
  announce();
  return { profiles: [...desktopProfiles], activeId };
}

function dropUndefined<T extends object>(value: T): T {
  return Object.fromEntries(Object.entries(value).filter(([, field]) => field !== undefined)) as T;
}

function merged(list: ServerProfile[], profile: ServerProfile): ServerProfile[] {
  const index = list.findIndex((entry) => entry.id === profile.id);
  if (index === -1) return [...list, profile];
  const next = [...list];
  next[index] = dropUndefined({ ...list[index], ...profile });
  return next;
}

export async function upsertProfile(
  profile: ServerProfile,
  options: { notifyNotificationService?: boolean } = {},
): Promise<void> {
  if (!isDesktopEnvironment()) {
    writeJson(SERVER_PROFILES_KEY, merged(readBrowserProfiles(), profile));
    announce();
    return;
  }
  desktopProfiles = merged(desktopProfiles, profile);
  announce();
  let stored = desktopProfiles.find((entry) => entry.id === profile.id)!;
  try {
    await upsertHostProfile(toNotificationProfile(stored));
  } catch (error) {
    if (!isBackgroundLimitRefusal(error) || stored.backgroundEnabled === false) {
      console.error('Failed to persist desktop Organization profile', error);
      return;
    }
    // Twenty organizations already notify in the background: this one is kept all the same,
    // with its background notifications off, and the person is told why.
    stored = { ...stored, backgroundEnabled: false };
    desktopProfiles = merged(desktopProfiles, stored);
    announce();
    try {
      await upsertHostProfile(toNotificationProfile(stored));
    } catch (retryError) {
      console.error('Failed to persist desktop Organization profile', retryError);
      return;
    }
    toast.info(backgroundLimitText(stored.appEnvTitle || stored.domain), { duration: 12_000 });
  }
  if (options.notifyNotificationService !== false) {
    await tellNotificationService({ type: 'profiles-changed', organizationId: profile.id });
  }
}

/** The host's refusal of one more background-enabled organization. */
export const BACKGROUND_LIMIT_ERROR = 'at most 20 Organizations may be background-enabled';

function isBackgroundLimitRefusal(error: unknown): boolean {
  return String(error instanceof Error ? error.message : error).includes(BACKGROUND_LIMIT_ERROR);
}

export function backgroundLimitText(title: string): string {
  return `«${title}» اضافه شد، ولی اعلان‌های پس‌زمینه‌اش خاموش است: حداکثر ۲۰ سازمان می‌توانند وقتی پنجره بسته است اعلان بدهند.`;
}

export function getActiveId(): string | null {
  if (isDesktopEnvironment()) return desktopActiveId;
  const stored = readItem(ACTIVE_SERVER_ID_KEY);
  return stored && stored.trim() !== '' ? stored : null;
}

export function getActiveProfile(): ServerProfile | null {
  const activeId = getActiveId();
  return listProfiles().find((profile) => profile.id === activeId) ?? null;
}

export async function setActiveId(id: string): Promise<void> {
  if (!isDesktopEnvironment()) {
    writeItem(ACTIVE_SERVER_ID_KEY, id);
    announce();
    return;
  }
  desktopActiveId = id;
  announce();
  // A server chosen before its first sign-in has no profile yet; the host hears of it as
  // active once the sign-in has stored the profile (`syncActiveProfile`).
  if (!(await hostKnows(id))) return;
  try {
    await setHostActiveOrganization(id);
  } catch (error) {
    console.error('Failed to persist active desktop Organization', error);
    return;
  }
  await tellNotificationService({ type: 'active-organization-changed', organizationId: id });
}

async function hostKnows(id: string): Promise<boolean> {
  if (desktopProfiles.some((profile) => profile.id === id)) return true;
  // Another window may have added it since this window's copy was made.
  const records = await listHostProfiles().catch(() => []);
  return records.some((record) => record.organizationId === id);
}

export async function clearActiveId(): Promise<void> {
  if (!isDesktopEnvironment()) {
    removeItem(ACTIVE_SERVER_ID_KEY);
    announce();
    return;
  }
  desktopActiveId = null;
  announce();
  try {
    await setHostActiveOrganization(null);
  } catch (error) {
    console.error('Failed to clear active desktop Organization', error);
    return;
  }
  await tellNotificationService({ type: 'active-organization-changed', organizationId: null });
}

export function canDeleteProfile(id: string): boolean {
  return !(id === getActiveId() && listProfiles().some((profile) => profile.id !== id));
}

export async function deleteProfile(id: string): Promise<void> {
  if (!canDeleteProfile(id)) throw new ActiveServerDeleteError();
  if (isDesktopEnvironment()) {
    const before = desktopProfiles;
    const activeBefore = desktopActiveId;
    desktopProfiles = desktopProfiles.filter((profile) => profile.id !== id);
    if (desktopActiveId === id) desktopActiveId = null;
    announce();
    try {
      await deleteHostProfile(id);
    } catch (error) {
      desktopProfiles = before;
      desktopActiveId = activeBefore;
      announce();
      console.error('Failed to delete desktop Organization profile', error);
      throw error;
    }
    await tellNotificationService({ type: 'organization-logout', organizationId: id });
  } else {
    writeJson(
      SERVER_PROFILES_KEY,
      readBrowserProfiles().filter((profile) => profile.id !== id),
    );
    announce();
  }
  removeItem(scopedSessionKey(id));
}

/** Records the organization this window is working in as the active profile. */
export async function syncActiveProfile(
  lastUser: LastUserFields = {},
  options: { notifyNotificationService?: boolean } = {},
): Promise<void> {
  const domain = getTenantDomain();
  if (domain === null) return;
  const id = getActiveId() ?? domain;
  const config = getRuntimeConfig();
  await upsertProfile(
    dropUndefined({ id, domain, appEnvTitle: config.appEnvTitle, runtimeConfig: config, ...lastUser }),
    options,
  );
  await setActiveId(id);
}

/** Forgets the in-memory copy; for tests that start a fresh window. */
export function resetProfileCopyForTests(): void {
  desktopProfiles = [];
  desktopActiveId = null;
}
