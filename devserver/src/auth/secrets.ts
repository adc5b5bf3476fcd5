import { createHash, randomBytes } from "node:crypto";
import type { Database } from "better-sqlite3";

/** A random opaque token for refresh tokens and sign-in grants. */
export function randomToken(bytes = 32): string {
  return randomBytes(bytes).toString("base64url");
}

/** Only digests of tokens and codes are stored, so a copied database signs nobody in. */
export function digest(token: string): string {
  return createHash("sha256").update(token).digest("hex");
}

/** The signing secret of this data directory, made on first use; there is no built-in one. */
export function loadOrCreateSigningSecret(db: Database, name = "access-token-secret"): Buffer {
  const row = db.prepare("SELECT value FROM server_keys WHERE name = ?").get(name) as { value: string } | undefined;
  if (row) return Buffer.from(row.value, "base64");
  const secret = randomBytes(48);
  db.prepare("INSERT INTO server_keys (name, value) VALUES (?, ?)").run(name, secret.toString("base64"));
  return secret;
}
