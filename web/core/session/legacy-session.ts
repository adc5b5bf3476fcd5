import { nowSeconds, parseExpiresAt, parseSessionRecord, type SessionRecord } from './session-record';

function decodeBase64Url(segment: string): string {
  const base64 = segment.replace(/-/g, '+').replace(/_/g, '/');
  const padded = base64 + '='.repeat((4 - (base64.length % 4)) % 4);
  const bytes = Uint8Array.from(atob(padded), (char) => char.charCodeAt(0));
  return new TextDecoder().decode(bytes);
}

/** The `exp` claim of a JWT's payload, or null when the token has none. */
export function jwtExpiry(token: unknown): number | null {
  if (typeof token !== 'string') return null;
  const payload = token.split('.')[1];
  if (!payload) return null;
  try {
    const claims: unknown = JSON.parse(decodeBase64Url(payload));
    return typeof claims === 'object' && claims !== null ? parseExpiresAt((claims as { exp?: unknown }).exp) : null;
  } catch {
    return null;
  }
}

/**
 * Reads the session an older web client stored, either directly or inside `currentSession`,
 * filling a missing expiry from the record, the wrapper, `expires_in` or the token itself.
 */
export function importLegacySession(stored: unknown, now = Date.now()): SessionRecord | null {
  if (typeof stored !== 'object' || stored === null) return null;
  const outer = stored as Record<string, unknown>;
  const inner =
    typeof outer.currentSession === 'object' && outer.currentSession !== null
      ? (outer.currentSession as Record<string, unknown>)
      : outer;
  const session = parseSessionRecord(inner);
  if (!session) return null;
  if (parseExpiresAt(inner.expires_at) !== null) return session;
  const expiresIn = parseExpiresAt(inner.expires_in);
  const expiresAt =
    parseExpiresAt(outer.expiresAt) ??
    (expiresIn !== null ? nowSeconds(now) + expiresIn : null) ??
    jwtExpiry(session.access_token) ??
    0;
  return { ...session, expires_at: expiresAt };
}
