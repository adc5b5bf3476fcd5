import type { Migration } from "../db/migrate.js";

/**
 * Conversations, their members, messages and reactions. Deleted messages keep their row so a
 * repeated send of the same client-made id still answers 409 and never makes a second copy.
 */
export const chatSchema: Migration = {
  version: 2,
  name: "chat",
  sql: `
    CREATE TABLE chat_conversations (
      id              TEXT PRIMARY KEY,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      type            TEXT NOT NULL CHECK (type IN ('direct', 'group', 'channel', 'saved')),
      name            TEXT,
      description     TEXT,
      avatar_url      TEXT,
      color_index     INTEGER,
      is_official     INTEGER NOT NULL DEFAULT 0 CHECK (is_official IN (0, 1)),
      created_by      TEXT NOT NULL REFERENCES users(id),
      created_at      TEXT NOT NULL,
      updated_at      TEXT NOT NULL,
      deleted_at      TEXT
    );
    CREATE INDEX chat_conversations_by_org ON chat_conversations (organization_id, updated_at);

    CREATE TABLE chat_members (
      conversation_id      TEXT NOT NULL REFERENCES chat_conversations(id) ON DELETE CASCADE,
      user_id              TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      role                 TEXT NOT NULL CHECK (role IN ('admin', 'member')),
      notification_level   TEXT NOT NULL DEFAULT 'all' CHECK (notification_level IN ('all', 'mentions', 'none')),
      muted_until          TEXT,
      is_archived          INTEGER NOT NULL DEFAULT 0 CHECK (is_archived IN (0, 1)),
      last_read_message_id TEXT,
      joined_at            TEXT NOT NULL,
      PRIMARY KEY (conversation_id, user_id)
    );
    CREATE INDEX chat_members_by_user ON chat_members (user_id);

    CREATE TABLE chat_messages (
      id              TEXT PRIMARY KEY,
      conversation_id TEXT NOT NULL REFERENCES chat_conversations(id) ON DELETE CASCADE,
      sender_id       TEXT NOT NULL REFERENCES users(id),
      content         TEXT NOT NULL,
      kind            TEXT NOT NULL DEFAULT 'user',
      reply_to_id     TEXT,
      is_pinned       INTEGER NOT NULL DEFAULT 0 CHECK (is_pinned IN (0, 1)),
      pinned_at       TEXT,
      pinned_by       TEXT,
      created_at      TEXT NOT NULL,
      updated_at      TEXT NOT NULL,
      deleted_at      TEXT
    );
    CREATE INDEX chat_messages_by_conversation ON chat_messages (conversation_id, created_at, id);

    CREATE TABLE chat_reactions (
      message_id TEXT NOT NULL REFERENCES chat_messages(id) ON DELETE CASCADE,
      user_id    TEXT NOT NULL,
      emoji      TEXT NOT NULL,
      created_at TEXT NOT NULL,
      PRIMARY KEY (message_id, user_id)
    );
  `,
};
