/** The signed-in person as the session record keeps them. */
export interface SessionUser {
  id: string;
  email?: string;
  full_name?: string;
  avatar_url?: string;
}

/** One organization's tokens, stored as JSON under its session key. */
export interface SessionRecord {
  access_token: string;
  refresh_token: string;
  /** Access-token expiry in Unix seconds; 0 when unknown. */
  expires_at: number;
  user: SessionUser | null;
}

function asObject(value: unknown): Record<string, unknown> | null {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}

export function parseExpiresAt(value: unknown): number | null {
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  if (typeof value === 'string' && value.trim() !== '') {
    const parsed = Number(value);
    if (Number.isFinite(parsed)) return parsed;
  }
  return null;
}

export function parseSessionUser(value: unknown): SessionUser | null {
  const user = asObject(value);
  if (!user || typeof user.id !== 'string' || user.id === '') return null;
  const parsed: SessionUser = { id: user.id };
  for (const field of ['email', 'full_name', 'avatar_url'] as const) {
    const text = user[field];
    if (typeof text === 'string') parsed[field] = text;
  }
  return parsed;
}

/** Reads a stored record leniently; null when it holds neither an access token nor a user. */
export function parseSessionRecord(value: unknown): SessionRecord | null {
  const record = asObject(value);
  if (!record) return null;
  const session: SessionRecord = {
    access_token: typeof record.access_token === 'string' ? record.access_token : '',
    refresh_token: typeof record.refresh_token === 'string' ? record.refresh_token : '',
    expires_at: parseExpiresAt(record.expires_at) ?? 0,
    user: parseSessionUser(record.user),
  };
  return session.access_token === '' && session.user === null ? null : session;
}

export function nowSeconds(now: number = Date.now()): number {
  return Math.floor(now / 1000);
}

/** True when the access token ends within `margin` seconds (or already has). */
export function isSessionExpiring(session: SessionRecord | null, margin = 90, now = Date.now()): boolean {
  return !!session && session.expires_at > 0 && nowSeconds(now) >= session.expires_at - margin;
}
