import type { Migration } from "../db/migrate.js";

/**
 * Each person's drive: folders and files in one tree (a file's bytes in its row), names unique
 * per folder regardless of letter case; one-use transfer tickets that hand a file to chat or
 * mail; one-time download links, kept only as digests of their tokens.
 */
export const driveSchema: Migration = {
  version: 8,
  name: "drive",
  sql: `
    CREATE TABLE drive_nodes (
      id              TEXT PRIMARY KEY,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      owner_id        TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      parent_id       TEXT REFERENCES drive_nodes(id) ON DELETE CASCADE,
      kind            TEXT NOT NULL CHECK (kind IN ('file', 'folder')),
      name            TEXT NOT NULL,
      category        TEXT CHECK (category IN ('image', 'audio', 'video', 'docx', 'excel', 'pdf', 'other')),
      mime_type       TEXT,
      size_bytes      INTEGER NOT NULL DEFAULT 0,
      content         BLOB,
      created_at      TEXT NOT NULL,
      updated_at      TEXT NOT NULL
    );
    CREATE UNIQUE INDEX drive_nodes_name_in_folder ON drive_nodes (owner_id, ifnull(parent_id, ''), name COLLATE NOCASE);
    CREATE INDEX drive_nodes_by_parent ON drive_nodes (owner_id, parent_id);
    CREATE TABLE drive_transfer_tickets (
      ticket          TEXT PRIMARY KEY,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      user_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      node_id         TEXT NOT NULL REFERENCES drive_nodes(id) ON DELETE CASCADE,
      destination     TEXT NOT NULL CHECK (destination IN ('chat', 'mail')),
      expires_at      TEXT NOT NULL,
      used_at         TEXT
    );
    CREATE TABLE drive_share_links (
      token_digest TEXT PRIMARY KEY,
      node_id      TEXT NOT NULL REFERENCES drive_nodes(id) ON DELETE CASCADE,
      expires_at   TEXT NOT NULL,
      used_at      TEXT
    );
  `,
};
