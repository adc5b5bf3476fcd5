import type { Database, Statement } from "better-sqlite3";

interface GrantRow {
  state: string;
  organization_id: string;
  user_id: string | null;
  code_hash: string | null;
  expires_at: string;
  consumed_at: string | null;
}

/** The stand-in identity provider's round trips: a state handed out, approved, then redeemed once. */
export class IdentityGrantRepository {
  readonly #db: Database;
  readonly #get: Statement<[string, string], GrantRow>;
  readonly #create: Statement<[string, string, string]>;
  readonly #approve: Statement<[string, string, string, string, string]>;
  readonly #consume: Statement<[string, string]>;

  constructor(db: Database) {
    this.#db = db;
    this.#get = db.prepare("SELECT * FROM identity_grants WHERE state = ? AND organization_id = ?");
    this.#create = db.prepare("INSERT INTO identity_grants (state, organization_id, expires_at) VALUES (?, ?, ?)");
    this.#approve = db.prepare(`
      UPDATE identity_grants SET user_id = ?, code_hash = ?
       WHERE state = ? AND organization_id = ? AND code_hash IS NULL AND consumed_at IS NULL AND expires_at > ?`);
    this.#consume = db.prepare("UPDATE identity_grants SET consumed_at = ? WHERE state = ?");
  }

  create(state: string, organizationId: string, expiresAt: string): void {
    this.#create.run(state, organizationId, expiresAt);
  }

  /** A state that is unknown, expired, used or already approved is not pending. */
  isPending(state: string, organizationId: string, now: string): boolean {
    const row = this.#get.get(state, organizationId);
    return !!row && row.code_hash === null && row.consumed_at === null && row.expires_at > now;
  }

  approve(state: string, organizationId: string, userId: string, codeHash: string, now: string): boolean {
    return this.#approve.run(userId, codeHash, state, organizationId, now).changes === 1;
  }

  /** The approved person's ID, once; any mismatch or second use yields null. */
  redeem(state: string, organizationId: string, codeHash: string, now: string): string | null {
    return this.#db.transaction(() => {
      const row = this.#get.get(state, organizationId);
      if (!row || row.consumed_at !== null || row.expires_at <= now || row.code_hash !== codeHash || !row.user_id) {
        return null;
      }
      this.#consume.run(now, state);
      return row.user_id;
    })();
  }
}
