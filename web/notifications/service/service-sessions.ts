import { readJson, removeItem, writeJson } from '../../core/config/local-store';
import { SESSION_KEY, scopedSessionKey } from '../../core/config/storage-keys';
import { isOrganizationId } from '../../core/profiles/organization-id';
import { parseSessionRecord, type SessionRecord } from '../../core/session/session-record';

/**
 * The session records the main window keeps in shared local storage, as the background window
 * reads them: the organization's key, and the unscoped key when it is the active one.
 */
export function readServiceSession(organizationId: string, activeOrganizationId: string | null): SessionRecord | null {
  try {
    const scoped = parseSessionRecord(readJson(scopedSessionKey(organizationId)));
    if (scoped) return scoped;
    return organizationId === activeOrganizationId ? parseSessionRecord(readJson(SESSION_KEY)) : null;
  } catch {
    return null;
  }
}

export function writeServiceSession(organizationId: string, session: SessionRecord): void {
  if (!isOrganizationId(organizationId)) throw new Error('invalid organization id');
  writeJson(scopedSessionKey(organizationId), session);
}

export function clearServiceSession(organizationId: string, activeOrganizationId: string | null): void {
  removeItem(scopedSessionKey(organizationId));
  if (organizationId === activeOrganizationId) removeItem(SESSION_KEY);
}

/** The token's payload claims, when it has a decodable payload segment. */
export function tokenClaims(token: string | undefined): Record<string, unknown> | null {
  const payload = token?.split('.')[1];
  if (!payload) return null;
  try {
    const base64 = payload.replace(/-/g, '+').replace(/_/g, '/');
    const text = new TextDecoder().decode(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
    const claims: unknown = JSON.parse(text);
    return typeof claims === 'object' && claims !== null ? (claims as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}
