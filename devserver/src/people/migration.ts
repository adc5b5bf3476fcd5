import type { Migration } from "../db/migrate.js";

/** Groups of people within an organization, each member with a role in the group. */
export const groupsSchema: Migration = {
  version: 5,
  name: "groups",
  sql: `
    CREATE TABLE groups (
      id              TEXT PRIMARY KEY,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      name            TEXT NOT NULL,
      description     TEXT,
      avatar_url      TEXT,
      created_at      TEXT NOT NULL,
      updated_at      TEXT NOT NULL,
      UNIQUE (organization_id, name)
    );

    CREATE TABLE group_members (
      id       TEXT PRIMARY KEY,
      group_id TEXT NOT NULL REFERENCES groups(id) ON DELETE CASCADE,
      user_id  TEXT REFERENCES users(id) ON DELETE SET NULL,
      role     TEXT NOT NULL CHECK (role IN ('reader', 'sender', 'admin')),
      UNIQUE (group_id, user_id)
    );
  `,
};
