import type { Migration } from "../db/migrate.js";

/**
 * A person's notification preferences and messenger links, stored pictures with their one-use
 * upload tickets, personal API keys and the outside task service. Tokens and keys are kept only as digests.
 */
export const accountSchema: Migration = {
  version: 16,
  name: "account",
  sql: `
    CREATE TABLE notification_preferences (
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      user_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      event_kind      TEXT NOT NULL,
      channel_id      TEXT NOT NULL,
      enabled         INTEGER NOT NULL CHECK (enabled IN (0, 1)),
      PRIMARY KEY (organization_id, user_id, event_kind, channel_id)
    );

    CREATE TABLE messenger_links (
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      user_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      messenger       TEXT NOT NULL CHECK (messenger IN ('bale', 'telegram')),
      chat_id         TEXT NOT NULL,
      is_enabled      INTEGER NOT NULL CHECK (is_enabled IN (0, 1)),
      linked_at       TEXT NOT NULL,
      PRIMARY KEY (organization_id, user_id, messenger)
    );

    CREATE TABLE messenger_link_tokens (
      token_hash      TEXT PRIMARY KEY,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      user_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      messenger       TEXT NOT NULL,
      expires_at      TEXT NOT NULL,
      used_at         TEXT
    );

    CREATE TABLE avatar_uploads (
      id              TEXT PRIMARY KEY,
      token_hash      TEXT NOT NULL,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      user_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      group_id        TEXT,
      content_type    TEXT NOT NULL,
      content_length  INTEGER NOT NULL,
      expires_at      TEXT NOT NULL,
      used_at         TEXT
    );

    CREATE TABLE avatar_files (
      id              TEXT PRIMARY KEY,  -- the upload ticket's id
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      owner_id        TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      group_id        TEXT,
      content_type    TEXT NOT NULL,
      data            BLOB NOT NULL,
      created_at      TEXT NOT NULL
    );

    CREATE TABLE api_keys (
      id              TEXT PRIMARY KEY,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      user_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      name            TEXT NOT NULL,
      description     TEXT,
      key_prefix      TEXT NOT NULL,
      key_hash        TEXT NOT NULL UNIQUE,
      permissions     TEXT NOT NULL,  -- JSON array of permission names
      created_at      TEXT NOT NULL,
      last_used_at    TEXT,
      expires_at      TEXT,
      revoked_at      TEXT
    );
    CREATE INDEX api_keys_by_user ON api_keys (organization_id, user_id, created_at);

    -- The outside task service a person links; its key is used to call that service, never sent back.
    CREATE TABLE user_integrations (
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      user_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      enabled         INTEGER NOT NULL CHECK (enabled IN (0, 1)),
      api_key         TEXT,
      collection_id   TEXT,
      updated_at      TEXT NOT NULL,
      PRIMARY KEY (organization_id, user_id)
    );
  `,
};
