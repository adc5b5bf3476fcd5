import type { Migration } from "../db/migrate.js";

/**
 * Chat attachments: each upload's record and bytes (with its optional poster), owned by its
 * uploader until a message takes it; transfer tickets move an attachment somewhere else once.
 */
export const attachmentsSchema: Migration = {
  version: 7,
  name: "chat attachments",
  sql: `
    CREATE TABLE chat_attachments (
      id                  TEXT PRIMARY KEY,
      organization_id     TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      uploader_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      message_id          TEXT REFERENCES chat_messages(id) ON DELETE SET NULL,
      position            INTEGER NOT NULL DEFAULT 0,
      file_name           TEXT NOT NULL,
      file_size           INTEGER NOT NULL,
      mime_type           TEXT NOT NULL,
      category            TEXT NOT NULL CHECK (category IN ('image', 'video', 'audio', 'voice', 'file')),
      width               INTEGER,
      height              INTEGER,
      duration_ms         INTEGER,
      waveform            TEXT,
      blurhash            TEXT,
      original_size_bytes INTEGER,
      compressed          INTEGER CHECK (compressed IN (0, 1)),
      metadata            TEXT,
      content             BLOB NOT NULL,
      thumbnail           BLOB,
      thumbnail_type      TEXT,
      created_at          TEXT NOT NULL
    );
    CREATE INDEX chat_attachments_by_message ON chat_attachments (message_id, position);

    CREATE TABLE chat_transfer_tickets (
      ticket          TEXT PRIMARY KEY,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      user_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      attachment_id   TEXT NOT NULL REFERENCES chat_attachments(id) ON DELETE CASCADE,
      destination     TEXT NOT NULL,
      expires_at      TEXT NOT NULL,
      used_at         TEXT
    );
  `,
};
