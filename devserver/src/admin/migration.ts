import type { Migration } from "../db/migrate.js";

/**
 * Administration: people can be switched off and deleted while what they wrote stays, and groups
 * are told apart by a path unique in the organization, so two groups may share a name.
 *
 * A deleted person keeps their row (messages and mail point at it); their e-mail and mobile
 * number move to `deleted_email` and `deleted_phone`, freeing both for a new person, and `email`
 * becomes `deleted:<id>`, which no sign-in name can match.
 *
 * The groups table is rebuilt without its unique name; its members move along, so dropping the
 * old table cascades into nothing.
 */
export const administrationSchema: Migration = {
  version: 17,
  name: "administration",
  sql: `
    ALTER TABLE users ADD COLUMN is_active INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1));
    ALTER TABLE users ADD COLUMN deleted_at TEXT;
    ALTER TABLE users ADD COLUMN deleted_email TEXT;
    ALTER TABLE users ADD COLUMN deleted_phone TEXT;

    CREATE TABLE groups_v17 (
      id              TEXT PRIMARY KEY,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      path            TEXT NOT NULL,
      name            TEXT NOT NULL,
      description     TEXT,
      avatar_url      TEXT,
      created_at      TEXT NOT NULL,
      updated_at      TEXT NOT NULL,
      UNIQUE (organization_id, path)
    );
    INSERT INTO groups_v17 (id, organization_id, path, name, description, avatar_url, created_at, updated_at)
      SELECT id, organization_id, 'g-' || id, name, description, avatar_url, created_at, updated_at FROM groups;

    CREATE TABLE group_members_v17 (
      id       TEXT PRIMARY KEY,
      group_id TEXT NOT NULL REFERENCES groups_v17(id) ON DELETE CASCADE,
      user_id  TEXT REFERENCES users(id) ON DELETE SET NULL,
      role     TEXT NOT NULL CHECK (role IN ('reader', 'sender', 'admin')),
      UNIQUE (group_id, user_id)
    );
    INSERT INTO group_members_v17 (id, group_id, user_id, role) SELECT id, group_id, user_id, role FROM group_members;

    DROP TABLE group_members;
    DROP TABLE groups;
    ALTER TABLE groups_v17 RENAME TO groups;
    ALTER TABLE group_members_v17 RENAME TO group_members;
    CREATE INDEX groups_by_name ON groups (organization_id, name);
    CREATE INDEX group_members_by_user ON group_members (user_id);
  `,
};
