import { readJson, removeItem, writeJson } from '../config/local-store';
import { LEGACY_SESSION_KEYS, SESSION_KEY, scopedSessionKey } from '../config/storage-keys';
import { isDesktopEnvironment } from '../host/host-bridge';
import { getActiveId } from '../profiles/profile-store';
import { importLegacySession } from './legacy-session';
import { nowSeconds, parseSessionRecord, type SessionRecord, type SessionUser } from './session-record';

/**
 * Where each organization's session lives in the windows' shared local storage. The desktop
 * keys it by the active organization, resolved at every access; the browser has one key.
 */
export function currentSessionKey(): string {
  if (!isDesktopEnvironment()) return SESSION_KEY;
  const activeId = getActiveId();
  return activeId ? scopedSessionKey(activeId) : SESSION_KEY;
}

function keyFor(organizationId?: string | null): string {
  return organizationId ? scopedSessionKey(organizationId) : currentSessionKey();
}

type SessionListener = (session: SessionRecord | null) => void;
const listeners = new Set<SessionListener>();
let storageListenerInstalled = false;

/** Tells every listener the current session again (after the active organization was set up). */
export function announceSession(): void {
  announce();
}

function announce(): void {
  const session = readSession();
  for (const listener of [...listeners]) listener(session);
}

function readStored(key: string): SessionRecord | null {
  return parseSessionRecord(readJson(key));
}

function removeLegacyKeys(): void {
  for (const key of LEGACY_SESSION_KEYS) removeItem(key);
}

export function readSession(organizationId?: string | null): SessionRecord | null {
  const key = keyFor(organizationId);
  const stored = readStored(key);
  if (stored) return stored;
  for (const legacyKey of LEGACY_SESSION_KEYS) {
    const imported = importLegacySession(readJson(legacyKey));
    if (imported) {
      writeJson(key, imported);
      removeLegacyKeys();
      return imported;
    }
  }
  return null;
}

export function writeSession(session: SessionRecord, organizationId?: string | null): void {
  writeJson(keyFor(organizationId), session);
  announce();
}

export function clearSession(organizationId?: string | null): void {
  removeItem(keyFor(organizationId));
  removeLegacyKeys();
  announce();
}

export function getAccessToken(): string | null {
  return readSession()?.access_token || null;
}

export interface TokenUpdate {
  access_token: string;
  refresh_token: string;
  expires_in?: number;
  user?: SessionUser | null;
}

/** Stores rotated tokens over the existing record and announces the result. */
export function saveTokens(update: TokenUpdate, organizationId?: string | null, now = Date.now()): SessionRecord {
  const previous = readSession(organizationId);
  const session: SessionRecord = {
    access_token: update.access_token,
    refresh_token: update.refresh_token,
    expires_at: update.expires_in ? nowSeconds(now) + update.expires_in : (previous?.expires_at ?? 0),
    user: update.user ? update.user : (previous?.user ?? null),
  };
  writeSession(session, organizationId);
  return session;
}

export function subscribeSession(listener: SessionListener): () => void {
  listeners.add(listener);
  if (!storageListenerInstalled && typeof window !== 'undefined') {
    storageListenerInstalled = true;
    window.addEventListener('storage', (event) => {
      if (event.key === null || event.key === currentSessionKey()) announce();
    });
  }
  return () => listeners.delete(listener);
}

/** Desktop start-up: moves an unscoped session into the organization's key, keeping the newer. */
export function adoptLegacySession(organizationId: string): void {
  const scopedKey = scopedSessionKey(organizationId);
  const scoped = readStored(scopedKey);
  const unscoped = readStored(SESSION_KEY);
  const kept = unscoped && (!scoped || unscoped.expires_at >= scoped.expires_at) ? unscoped : scoped;
  if (kept) writeJson(scopedKey, kept);
  removeItem(SESSION_KEY);
}

/** Browser: keeps the current session under the active organization's key before a switch. */
export function parkSession(): void {
  const activeId = getActiveId();
  const session = readStored(SESSION_KEY);
  if (activeId && session) writeJson(scopedSessionKey(activeId), session);
}

/** Browser: brings an organization's parked session back; desktop: only reads it. */
export function restoreSession(organizationId: string): SessionRecord | null {
  const scoped = readStored(scopedSessionKey(organizationId));
  if (isDesktopEnvironment()) return scoped;
  if (scoped) writeJson(SESSION_KEY, scoped);
  else removeItem(SESSION_KEY);
  announce();
  return scoped;
}
