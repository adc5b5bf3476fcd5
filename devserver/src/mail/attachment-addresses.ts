import { createHmac, timingSafeEqual } from "node:crypto";
import type { Database } from "better-sqlite3";
import { loadOrCreateSigningSecret } from "../auth/secrets.js";

/** How long an address from `GET /v1/mail/attachments/{id}/url` works. */
export const MAIL_ADDRESS_TTL_MS = 15 * 60 * 1000;

/**
 * Short-lived signed addresses of mail attachments. They are handed out only to the uploader
 * and the people who have the message; the signature covers the attachment and the expiry, so
 * the host's downloader and the PDF viewer fetch without a bearer token and an altered address
 * fetches nothing.
 */
export class MailAttachmentAddresses {
  readonly #secret: Buffer;

  constructor(db: Database) {
    this.#secret = loadOrCreateSigningSecret(db, "mail-attachment-url-secret");
  }

  query(id: string, expiresAtMs: number): string {
    return `expires=${expiresAtMs}&sig=${this.#signature(id, expiresAtMs)}`;
  }

  /** Whether `sig` is this server's signature of the attachment and expiry (expiry not checked). */
  signatureMatches(id: string, expiresAtMs: number, sig: string): boolean {
    const expected = Buffer.from(this.#signature(id, expiresAtMs));
    const given = Buffer.from(sig);
    return expected.length === given.length && timingSafeEqual(expected, given);
  }

  #signature(id: string, expiresAtMs: number): string {
    return createHmac("sha256", this.#secret).update(`mail:${id}:${expiresAtMs}`).digest("base64url");
  }
}
