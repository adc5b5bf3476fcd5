import type { Migration } from "../db/migrate.js";

/**
 * Each person's whiteboards: the scene as JSON text, the latest preview image in the row, and
 * `updated_at` from the server's clock whenever the title or the scene changes.
 */
export const whiteboardsSchema: Migration = {
  version: 15,
  name: "whiteboards",
  sql: `
    CREATE TABLE whiteboards (
      id                TEXT PRIMARY KEY,
      organization_id   TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      owner_id          TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      title             TEXT NOT NULL,
      timezone          TEXT NOT NULL,
      content           TEXT NOT NULL,
      thumbnail         BLOB,
      thumbnail_type    TEXT,
      thumbnail_version TEXT,
      created_at        TEXT NOT NULL,
      updated_at        TEXT NOT NULL
    );
    CREATE INDEX whiteboards_by_owner ON whiteboards (owner_id, updated_at DESC);
  `,
};
