import type { Migration } from "../db/migrate.js";

/**
 * Mail: messages (drafts too), their recipients after group expansion, each person's state and
 * reminder, free-text tags, who opened what, attachments, and each person's message key.
 * A person sees a message exactly when they have a state row for it.
 */
export const mailSchema: Migration = {
  version: 9,
  name: "mail",
  sql: `
    CREATE TABLE mail_messages (
      id              TEXT PRIMARY KEY,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      sender_id       TEXT NOT NULL REFERENCES users(id),
      subject         TEXT,
      body            TEXT NOT NULL,
      snippet         TEXT NOT NULL,
      status          TEXT NOT NULL CHECK (status IN ('draft', 'sent')),
      version         INTEGER NOT NULL DEFAULT 1,
      is_encrypted    INTEGER NOT NULL DEFAULT 0 CHECK (is_encrypted IN (0, 1)),
      parent_id       TEXT REFERENCES mail_messages(id) ON DELETE SET NULL,
      created_at      TEXT NOT NULL,
      updated_at      TEXT NOT NULL
    );
    CREATE INDEX mail_messages_by_parent ON mail_messages (parent_id);

    CREATE TABLE mail_recipients (
      message_id     TEXT NOT NULL REFERENCES mail_messages(id) ON DELETE CASCADE,
      user_id        TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      recipient_type TEXT NOT NULL CHECK (recipient_type IN ('to', 'cc', 'bcc')),
      position       INTEGER NOT NULL,
      PRIMARY KEY (message_id, user_id)
    );
    CREATE INDEX mail_recipients_by_user ON mail_recipients (user_id);

    CREATE TABLE mail_states (
      message_id            TEXT NOT NULL REFERENCES mail_messages(id) ON DELETE CASCADE,
      user_id               TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      created_at            TEXT NOT NULL,
      read                  INTEGER NOT NULL DEFAULT 0 CHECK (read IN (0, 1)),
      bookmarked            INTEGER NOT NULL DEFAULT 0 CHECK (bookmarked IN (0, 1)),
      archived              INTEGER NOT NULL DEFAULT 0 CHECK (archived IN (0, 1)),
      deleted               INTEGER NOT NULL DEFAULT 0 CHECK (deleted IN (0, 1)),
      silent                INTEGER NOT NULL DEFAULT 0 CHECK (silent IN (0, 1)),
      remind_at             TEXT,
      remind_repeat         TEXT CHECK (remind_repeat IN ('half-day', 'daily', 'weekend')),
      notify_before_minutes INTEGER NOT NULL DEFAULT 0,
      reminder_timezone     TEXT NOT NULL DEFAULT 'UTC',
      PRIMARY KEY (message_id, user_id)
    );
    CREATE INDEX mail_states_by_user ON mail_states (user_id, created_at, message_id);

    CREATE TABLE mail_tags (
      id              TEXT PRIMARY KEY,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      name            TEXT NOT NULL,
      UNIQUE (organization_id, name)
    );

    CREATE TABLE mail_message_tags (
      message_id TEXT NOT NULL REFERENCES mail_messages(id) ON DELETE CASCADE,
      tag_id     TEXT NOT NULL REFERENCES mail_tags(id) ON DELETE CASCADE,
      position   INTEGER NOT NULL,
      PRIMARY KEY (message_id, tag_id)
    );

    CREATE TABLE mail_views (
      id              TEXT PRIMARY KEY,
      message_id      TEXT NOT NULL REFERENCES mail_messages(id) ON DELETE CASCADE,
      user_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      first_viewed_at TEXT NOT NULL,
      last_viewed_at  TEXT NOT NULL,
      UNIQUE (message_id, user_id)
    );

    CREATE TABLE mail_attachments (
      id              TEXT PRIMARY KEY,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      uploader_id     TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      message_id      TEXT REFERENCES mail_messages(id) ON DELETE SET NULL,
      position        INTEGER NOT NULL DEFAULT 0,
      file_name       TEXT NOT NULL,
      file_size       INTEGER NOT NULL,
      mime_type       TEXT NOT NULL,
      content         BLOB NOT NULL,
      created_at      TEXT NOT NULL
    );
    CREATE INDEX mail_attachments_by_message ON mail_attachments (message_id, position);

    CREATE TABLE mail_encryption_keys (
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      user_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      public_key      TEXT NOT NULL,
      updated_at      TEXT NOT NULL,
      PRIMARY KEY (organization_id, user_id)
    );
  `,
};
