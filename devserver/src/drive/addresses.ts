import { createHmac, timingSafeEqual } from "node:crypto";
import type { Database } from "better-sqlite3";
import { loadOrCreateSigningSecret } from "../auth/secrets.js";
import type { DriveNode } from "./model.js";
import type { NodeRow } from "./repository.js";

/** `download` answers the file as an attachment to save; `preview` shows it in place. */
export type FileVariant = "download" | "preview";

/** How long a download address from `GET …/url` works. */
export const DOWNLOAD_ADDRESS_TTL_MS = 60 * 60 * 1000;
/** Preview addresses end on the next whole hour a day ahead, so list answers within an hour agree. */
const PREVIEW_TTL_MS = 24 * 60 * 60 * 1000;
const HOUR_MS = 60 * 60 * 1000;

/**
 * Signed, expiring addresses of drive files. The signature covers the file, the variant and
 * the expiry, so the address itself is the permission: the host's downloader and `<img>`
 * fetch it without a bearer token, and a guessed or altered address fetches nothing.
 */
export class DriveAddresses {
  readonly #secret: Buffer;
  readonly #origin: (organizationId: string) => string;

  constructor(db: Database, origin: (organizationId: string) => string) {
    this.#secret = loadOrCreateSigningSecret(db, "drive-url-secret");
    this.#origin = origin;
  }

  address(row: NodeRow, variant: FileVariant, expiresAtMs: number): string {
    const query = `expires=${expiresAtMs}&sig=${this.#signature(row.id, variant, expiresAtMs)}`;
    return `${this.#origin(row.organization_id)}/v1/drive/files/${row.id}/${variant}?${query}`;
  }

  /** Whether `sig` is this server's signature of the file, variant and expiry (expiry not checked). */
  signatureMatches(id: string, variant: FileVariant, expiresAtMs: number, sig: string): boolean {
    const expected = Buffer.from(this.#signature(id, variant, expiresAtMs));
    const given = Buffer.from(sig);
    return expected.length === given.length && timingSafeEqual(expected, given);
  }

  toNode(row: NodeRow, nowMs: number): DriveNode {
    const node: DriveNode = {
      id: row.id,
      kind: row.kind,
      name: row.name,
      parentId: row.parent_id,
      createdAt: row.created_at,
      updatedAt: row.updated_at,
    };
    if (row.kind === "folder") return node;
    node.category = row.category ?? "other";
    node.sizeBytes = row.size_bytes;
    if (row.mime_type !== null) node.mimeType = row.mime_type;
    if (row.category === "image") {
      node.previewUrl = this.address(row, "preview", Math.ceil((nowMs + PREVIEW_TTL_MS) / HOUR_MS) * HOUR_MS);
    }
    return node;
  }

  #signature(id: string, variant: FileVariant, expiresAtMs: number): string {
    return createHmac("sha256", this.#secret).update(`${variant}:${id}:${expiresAtMs}`).digest("base64url");
  }
}
