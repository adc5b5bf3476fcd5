import { createHmac, timingSafeEqual } from "node:crypto";
import type { Database } from "better-sqlite3";
import { loadOrCreateSigningSecret } from "../auth/secrets.js";

/** Preview addresses end on the next whole hour a day ahead, so list answers within an hour agree. */
const TTL_MS = 24 * 60 * 60 * 1000;
const HOUR_MS = 60 * 60 * 1000;

/**
 * Signed, expiring addresses of board previews: `<img>` sends no token, so the signature over
 * the board, the preview's version and the expiry is the permission.
 */
export class ThumbnailAddresses {
  readonly #secret: Buffer;
  readonly #origin: (organizationId: string) => string;

  constructor(db: Database, origin: (organizationId: string) => string) {
    this.#secret = loadOrCreateSigningSecret(db, "whiteboard-thumbnail-secret");
    this.#origin = origin;
  }

  address(organizationId: string, id: string, version: string, nowMs: number): string {
    const expires = Math.ceil((nowMs + TTL_MS) / HOUR_MS) * HOUR_MS;
    return `${this.#origin(organizationId)}/v1/whiteboards/${id}/thumbnail?v=${version}&expires=${expires}&sig=${this.#signature(id, version, expires)}`;
  }

  signatureMatches(id: string, version: string, expiresAtMs: number, sig: string): boolean {
    const expected = Buffer.from(this.#signature(id, version, expiresAtMs));
    const given = Buffer.from(sig);
    return expected.length === given.length && timingSafeEqual(expected, given);
  }

  #signature(id: string, version: string, expiresAtMs: number): string {
    return createHmac("sha256", this.#secret).update(`thumbnail:${id}:${version}:${expiresAtMs}`).digest("base64url");
  }
}
