import type { Migration } from "../db/migrate.js";

/** Each person's sticky notes, and the organization's highlights with their pages and groups. */
export const notesSchema: Migration = {
  version: 14,
  name: "sticky notes and highlights",
  sql: `
    CREATE TABLE sticky_notes (
      id                          TEXT PRIMARY KEY,
      organization_id             TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      user_id                     TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      title                       TEXT,
      body                        TEXT NOT NULL,
      is_active                   INTEGER NOT NULL DEFAULT 1,
      colors                      TEXT NOT NULL,
      position_x                  INTEGER NOT NULL,
      position_y                  INTEGER NOT NULL,
      width                       INTEGER NOT NULL,
      height                      INTEGER NOT NULL,
      chat_linked_conversation_id TEXT,
      chat_linked_message_id      TEXT,
      created_at                  TEXT NOT NULL,
      updated_at                  TEXT NOT NULL
    );
    CREATE INDEX sticky_notes_owner ON sticky_notes (organization_id, user_id, created_at);

    CREATE TABLE highlights (
      id              TEXT PRIMARY KEY,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      name            TEXT NOT NULL,
      icon            TEXT,
      color           TEXT,
      sort_order      INTEGER NOT NULL DEFAULT 0,
      is_active       INTEGER NOT NULL DEFAULT 1,
      created_at      TEXT NOT NULL,
      updated_at      TEXT NOT NULL
    );
    CREATE INDEX highlights_organization ON highlights (organization_id, sort_order);

    CREATE TABLE highlight_groups (
      highlight_id TEXT NOT NULL REFERENCES highlights(id) ON DELETE CASCADE,
      group_id     TEXT NOT NULL REFERENCES groups(id) ON DELETE CASCADE,
      PRIMARY KEY (highlight_id, group_id)
    );

    CREATE TABLE highlight_pages (
      id             TEXT PRIMARY KEY,
      highlight_id   TEXT NOT NULL REFERENCES highlights(id) ON DELETE CASCADE,
      title          TEXT NOT NULL,
      content        TEXT NOT NULL,
      content_format TEXT NOT NULL DEFAULT 'html' CHECK (content_format = 'html'),
      sort_order     INTEGER NOT NULL DEFAULT 0,
      is_active      INTEGER NOT NULL DEFAULT 1,
      created_at     TEXT NOT NULL,
      updated_at     TEXT NOT NULL
    );
    CREATE INDEX highlight_pages_highlight ON highlight_pages (highlight_id, sort_order);
  `,
};
