import { createHmac, timingSafeEqual } from "node:crypto";
import type { Database, Statement } from "better-sqlite3";
import { loadOrCreateSigningSecret } from "../auth/secrets.js";
import type { Attachment, AttachmentCategory, NewAttachment } from "./model.js";

export interface AttachmentRow {
  id: string;
  organization_id: string;
  uploader_id: string;
  message_id: string | null;
  file_name: string;
  file_size: number;
  mime_type: string;
  category: AttachmentCategory;
  width: number | null;
  height: number | null;
  duration_ms: number | null;
  waveform: string | null;
  blurhash: string | null;
  metadata: string | null;
  has_thumbnail: 0 | 1;
}

const ROW_COLUMNS = `id, organization_id, uploader_id, message_id, file_name, file_size, mime_type, category, width,
  height, duration_ms, waveform, blurhash, metadata, thumbnail IS NOT NULL AS has_thumbnail`;

export type Variant = "content" | "thumbnail";

/**
 * Attachment records and bytes. Download addresses carry a signature of the attachment and the
 * variant, so an `<img>` or a download can fetch them without a bearer token, and a guessed id
 * fetches nothing.
 */
export class AttachmentRepository {
  readonly #secret: Buffer;
  readonly #origin: (organizationId: string) => string;
  readonly #row: Statement<[string], AttachmentRow>;
  readonly #ofMessage: Statement<[string], AttachmentRow>;
  readonly #insert: Statement<Record<string, unknown>>;
  readonly #attach: Statement<[string, number, string]>;
  readonly #delete: Statement<[string]>;
  readonly #bytes: Statement<[string], { content: Buffer; mime_type: string; file_name: string }>;
  readonly #thumbnail: Statement<[string], { thumbnail: Buffer | null; thumbnail_type: string | null }>;
  readonly #copy: Statement<[string, string, string, string]>;

  constructor(db: Database, origin: (organizationId: string) => string) {
    this.#secret = loadOrCreateSigningSecret(db, "attachment-url-secret");
    this.#origin = origin;
    this.#row = db.prepare(`SELECT ${ROW_COLUMNS} FROM chat_attachments WHERE id = ?`);
    this.#ofMessage = db.prepare(`SELECT ${ROW_COLUMNS} FROM chat_attachments WHERE message_id = ? ORDER BY position, id`);
    this.#insert = db.prepare(`
      INSERT INTO chat_attachments (id, organization_id, uploader_id, file_name, file_size, mime_type, category, width,
        height, duration_ms, waveform, blurhash, original_size_bytes, compressed, metadata, content, thumbnail,
        thumbnail_type, created_at)
      VALUES (@id, @organizationId, @uploaderId, @fileName, @fileSize, @mimeType, @category, @width, @height,
        @durationMs, @waveform, @blurhash, @originalSizeBytes, @compressed, @metadata, @content, @thumbnail,
        @thumbnailType, @now)`);
    this.#attach = db.prepare("UPDATE chat_attachments SET message_id = ?, position = ? WHERE id = ?");
    this.#delete = db.prepare("DELETE FROM chat_attachments WHERE id = ?");
    this.#bytes = db.prepare("SELECT content, mime_type, file_name FROM chat_attachments WHERE id = ?");
    this.#thumbnail = db.prepare("SELECT thumbnail, thumbnail_type FROM chat_attachments WHERE id = ?");
    this.#copy = db.prepare(`
      INSERT INTO chat_attachments (id, organization_id, uploader_id, file_name, file_size, mime_type, category, width,
        height, duration_ms, waveform, blurhash, original_size_bytes, compressed, metadata, content, thumbnail,
        thumbnail_type, created_at)
      SELECT ?, organization_id, ?, file_name, file_size, mime_type, category, width, height, duration_ms, waveform,
        blurhash, original_size_bytes, compressed, metadata, content, thumbnail, thumbnail_type, ?
      FROM chat_attachments WHERE id = ?`);
  }

  insert(attachment: NewAttachment, now: string): void {
    this.#insert.run({
      ...attachment,
      fileSize: attachment.content.length,
      compressed: attachment.compressed === null ? null : attachment.compressed ? 1 : 0,
      metadata: attachment.metadata === null ? null : JSON.stringify(attachment.metadata),
      thumbnail: attachment.thumbnail?.bytes ?? null,
      thumbnailType: attachment.thumbnail?.mimeType ?? null,
      now,
    });
  }

  /** A second record with the same bytes, owned by `uploaderId` and in no message yet. */
  copy(sourceId: string, newId: string, uploaderId: string, now: string): void {
    this.#copy.run(newId, uploaderId, now, sourceId);
  }

  row(id: string): AttachmentRow | undefined {
    return this.#row.get(id);
  }

  /** The message's attachments in the order the sender listed them. */
  ofMessage(messageId: string): Attachment[] {
    return this.#ofMessage.all(messageId).map((row) => this.toAttachment(row));
  }

  /** Gives the uploads to a message; the caller has checked they are the sender's and free. */
  attachToMessage(messageId: string, attachmentIds: readonly string[]): void {
    attachmentIds.forEach((id, position) => this.#attach.run(messageId, position, id));
  }

  delete(id: string): void {
    this.#delete.run(id);
  }

  bytes(id: string, variant: Variant): { bytes: Buffer; mimeType: string; fileName: string } | undefined {
    if (variant === "content") {
      const row = this.#bytes.get(id);
      return row && { bytes: row.content, mimeType: row.mime_type, fileName: row.file_name };
    }
    const row = this.#thumbnail.get(id);
    return row?.thumbnail ? { bytes: row.thumbnail, mimeType: row.thumbnail_type ?? "image/jpeg", fileName: "thumbnail" } : undefined;
  }

  signature(id: string, variant: Variant): string {
    return createHmac("sha256", this.#secret).update(`${variant}:${id}`).digest("base64url");
  }

  signatureMatches(id: string, variant: Variant, given: string): boolean {
    const expected = Buffer.from(this.signature(id, variant));
    const actual = Buffer.from(given);
    return expected.length === actual.length && timingSafeEqual(expected, actual);
  }

  toAttachment(row: AttachmentRow): Attachment {
    const address = (variant: Variant) =>
      `${this.#origin(row.organization_id)}/v1/chat/attachments/${row.id}/${variant}?sig=${this.signature(row.id, variant)}`;
    return {
      id: row.id,
      fileName: row.file_name,
      fileSize: row.file_size,
      mimeType: row.mime_type,
      category: row.category,
      width: row.width,
      height: row.height,
      durationMs: row.duration_ms,
      waveform: row.waveform,
      blurhash: row.blurhash,
      url: address("content"),
      thumbnailUrl: row.has_thumbnail ? address("thumbnail") : null,
      previewUrl: null,
      metadata: row.metadata === null ? null : (JSON.parse(row.metadata) as Record<string, unknown>),
    };
  }
}
