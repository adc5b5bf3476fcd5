import type { Database, Statement } from "better-sqlite3";

export type SignInMethod = "password" | "otp" | "google";

export interface Session {
  id: string;
  organizationId: string;
  userId: string;
  refreshTokenHash: string;
  refreshExpiresAt: string;
  signInMethod: SignInMethod;
  client: string | null;
  userAgent: string | null;
  createdAt: string;
  lastUsedAt: string;
  revokedAt: string | null;
}

interface SessionRow {
  id: string;
  organization_id: string;
  user_id: string;
  refresh_token_hash: string;
  refresh_expires_at: string;
  sign_in_method: SignInMethod;
  client: string | null;
  user_agent: string | null;
  created_at: string;
  last_used_at: string;
  revoked_at: string | null;
}

const fromRow = (row: SessionRow): Session => ({
  id: row.id,
  organizationId: row.organization_id,
  userId: row.user_id,
  refreshTokenHash: row.refresh_token_hash,
  refreshExpiresAt: row.refresh_expires_at,
  signInMethod: row.sign_in_method,
  client: row.client,
  userAgent: row.user_agent,
  createdAt: row.created_at,
  lastUsedAt: row.last_used_at,
  revokedAt: row.revoked_at,
});

export interface NewSession {
  id: string;
  organizationId: string;
  userId: string;
  refreshTokenHash: string;
  refreshExpiresAt: string;
  signInMethod: SignInMethod;
  client: string | null;
  userAgent: string | null;
}

export class SessionRepository {
  readonly #byId: Statement<[string], SessionRow>;
  readonly #byRefreshHash: Statement<[string], SessionRow>;
  readonly #insert: Statement<Record<string, unknown>>;
  readonly #rotate: Statement<Record<string, unknown>>;
  readonly #revoke: Statement<[string, string]>;

  constructor(db: Database) {
    this.#byId = db.prepare("SELECT * FROM sessions WHERE id = ?");
    this.#byRefreshHash = db.prepare("SELECT * FROM sessions WHERE refresh_token_hash = ?");
    this.#insert = db.prepare(`
      INSERT INTO sessions (id, organization_id, user_id, refresh_token_hash, refresh_expires_at,
                            sign_in_method, client, user_agent, created_at, last_used_at)
      VALUES (@id, @organizationId, @userId, @refreshTokenHash, @refreshExpiresAt,
              @signInMethod, @client, @userAgent, @now, @now)`);
    // Compare-and-set on the old digest: of two rotations with one token, only the first wins.
    this.#rotate = db.prepare(`
      UPDATE sessions
         SET refresh_token_hash = @newHash, refresh_expires_at = @refreshExpiresAt,
             client = COALESCE(@client, client), last_used_at = @now
       WHERE id = @id AND refresh_token_hash = @oldHash AND revoked_at IS NULL`);
    this.#revoke = db.prepare("UPDATE sessions SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL");
  }

  find(id: string): Session | undefined {
    const row = this.#byId.get(id);
    return row && fromRow(row);
  }

  findByRefreshHash(hash: string): Session | undefined {
    const row = this.#byRefreshHash.get(hash);
    return row && fromRow(row);
  }

  insert(session: NewSession, now: string): void {
    this.#insert.run({ ...session, now });
  }

  /** Replaces the refresh token; false when the old one was already replaced or the session ended. */
  rotate(
    id: string,
    oldHash: string,
    next: { refreshTokenHash: string; refreshExpiresAt: string; client: string | null },
    now: string,
  ): boolean {
    return (
      this.#rotate.run({
        id,
        oldHash,
        newHash: next.refreshTokenHash,
        refreshExpiresAt: next.refreshExpiresAt,
        client: next.client,
        now,
      }).changes === 1
    );
  }

  revoke(id: string, now: string): boolean {
    return this.#revoke.run(now, id).changes === 1;
  }
}
