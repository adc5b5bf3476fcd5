import type { Database, Statement } from "better-sqlite3";
import { digest } from "../auth/secrets.js";

/** One-time download links; only a digest of each link's token is stored. */
export class DriveShareLinks {
  readonly #insert: Statement<[string, string, string]>;
  readonly #get: Statement<[string], { node_id: string; expires_at: string; used_at: string | null }>;
  readonly #use: Statement<[string, string]>;

  constructor(db: Database) {
    this.#insert = db.prepare("INSERT INTO drive_share_links (token_digest, node_id, expires_at) VALUES (?, ?, ?)");
    this.#get = db.prepare("SELECT node_id, expires_at, used_at FROM drive_share_links WHERE token_digest = ?");
    this.#use = db.prepare("UPDATE drive_share_links SET used_at = ? WHERE token_digest = ?");
  }

  insert(token: string, nodeId: string, expiresAt: string): void {
    this.#insert.run(digest(token), nodeId, expiresAt);
  }

  /** What `use` would answer, without spending the link. */
  peek(token: string, now: string): { nodeId: string } | "unknown" | "gone" {
    const row = this.#get.get(digest(token));
    if (!row) return "unknown";
    if (row.used_at !== null || row.expires_at <= now) return "gone";
    return { nodeId: row.node_id };
  }

  /**
   * Uses the link once: `unknown` for a token never made (or whose file is deleted), `gone`
   * when it was used or has expired, else the file's id, and the link is spent.
   */
  use(token: string, now: string): { nodeId: string } | "unknown" | "gone" {
    const found = this.peek(token, now);
    if (typeof found === "object") this.#use.run(now, digest(token));
    return found;
  }
}
