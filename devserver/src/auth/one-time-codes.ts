import type { Database, Statement } from "better-sqlite3";

interface CodeRow {
  code_hash: string;
  expires_at: string;
  failed_attempts: number;
}

/** A code is thrown away after this many wrong guesses, so five digits cannot be walked through. */
export const MAX_FAILED_ATTEMPTS = 5;

export type CodeCheck = "accepted" | "wrong" | "missing";

export class OneTimeCodeRepository {
  readonly #db: Database;
  readonly #get: Statement<[string, string], CodeRow>;
  readonly #put: Statement<[string, string, string, string]>;
  readonly #delete: Statement<[string, string]>;
  readonly #fail: Statement<[string, string]>;

  constructor(db: Database) {
    this.#db = db;
    this.#get = db.prepare(
      "SELECT code_hash, expires_at, failed_attempts FROM one_time_codes WHERE organization_id = ? AND phone = ?",
    );
    this.#put = db.prepare(`
      INSERT INTO one_time_codes (organization_id, phone, code_hash, expires_at, failed_attempts)
      VALUES (?, ?, ?, ?, 0)
      ON CONFLICT (organization_id, phone)
      DO UPDATE SET code_hash = excluded.code_hash, expires_at = excluded.expires_at, failed_attempts = 0`);
    this.#delete = db.prepare("DELETE FROM one_time_codes WHERE organization_id = ? AND phone = ?");
    this.#fail = db.prepare(
      "UPDATE one_time_codes SET failed_attempts = failed_attempts + 1 WHERE organization_id = ? AND phone = ?",
    );
  }

  /** A new code replaces any earlier one for the same number. */
  put(organizationId: string, phone: string, codeHash: string, expiresAt: string): void {
    this.#put.run(organizationId, phone, codeHash, expiresAt);
  }

  /** Uses the code up when it matches; counts a wrong guess otherwise. */
  check(organizationId: string, phone: string, codeHash: string, now: string): CodeCheck {
    return this.#db.transaction((): CodeCheck => {
      const row = this.#get.get(organizationId, phone);
      if (!row) return "missing";
      if (row.expires_at <= now) {
        this.#delete.run(organizationId, phone);
        return "missing";
      }
      if (row.code_hash === codeHash) {
        this.#delete.run(organizationId, phone);
        return "accepted";
      }
      if (row.failed_attempts + 1 >= MAX_FAILED_ATTEMPTS) this.#delete.run(organizationId, phone);
      else this.#fail.run(organizationId, phone);
      return "wrong";
    })();
  }
}
