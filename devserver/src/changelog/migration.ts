import type { Migration } from "../db/migrate.js";

/** Released versions of the desktop client with their notes, newest first when listed. */
export const changelogSchema: Migration = {
  version: 4,
  name: "changelog-and-preferences",
  sql: `
    CREATE TABLE changelog_entries (
      id           TEXT PRIMARY KEY,
      version      TEXT NOT NULL UNIQUE,
      title        TEXT NOT NULL,
      body         TEXT,
      published_at TEXT NOT NULL
    );

    CREATE TABLE notification_settings (
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      user_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      settings        TEXT NOT NULL,
      updated_at      TEXT NOT NULL,
      PRIMARY KEY (organization_id, user_id)
    );
  `,
};
