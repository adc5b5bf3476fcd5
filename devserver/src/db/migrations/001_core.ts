import type { Migration } from "../migrate.js";

/** Organizations, their people, sign-in sessions and the short-lived sign-in grants. */
export const coreSchema: Migration = {
  version: 1,
  name: "core",
  sql: `
    CREATE TABLE organizations (
      id         TEXT PRIMARY KEY,  -- the tenant domain, also the Organization ID
      title      TEXT NOT NULL CHECK (length(trim(title)) > 0),
      logo_url   TEXT,
      created_at TEXT NOT NULL
    );

    CREATE TABLE users (
      id                   TEXT PRIMARY KEY,
      organization_id      TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      email                TEXT NOT NULL,  -- stored lower-cased
      phone                TEXT,
      full_name            TEXT,
      avatar_url           TEXT,
      unit                 TEXT,
      role                 TEXT NOT NULL CHECK (role IN ('admin', 'user')),
      theme                TEXT CHECK (theme IN ('dark', 'light')),
      password_hash        TEXT NOT NULL,
      must_change_password INTEGER NOT NULL DEFAULT 0 CHECK (must_change_password IN (0, 1)),
      created_at           TEXT NOT NULL,
      updated_at           TEXT NOT NULL,
      UNIQUE (organization_id, email),
      UNIQUE (organization_id, phone)
    );

    CREATE TABLE sessions (
      id                 TEXT PRIMARY KEY,
      organization_id    TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      user_id            TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      refresh_token_hash TEXT NOT NULL UNIQUE,
      refresh_expires_at TEXT NOT NULL,
      sign_in_method     TEXT NOT NULL CHECK (sign_in_method IN ('password', 'otp', 'google')),
      client             TEXT,  -- the last X-Braxo-Client header seen on this session
      user_agent         TEXT,
      created_at         TEXT NOT NULL,
      last_used_at       TEXT NOT NULL,
      revoked_at         TEXT
    );
    CREATE INDEX sessions_by_user ON sessions (user_id);

    CREATE TABLE one_time_codes (
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      phone           TEXT NOT NULL,
      code_hash       TEXT NOT NULL,
      expires_at      TEXT NOT NULL,
      failed_attempts INTEGER NOT NULL DEFAULT 0,
      PRIMARY KEY (organization_id, phone)
    );

    CREATE TABLE identity_grants (
      state           TEXT PRIMARY KEY,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      user_id         TEXT REFERENCES users(id) ON DELETE CASCADE,
      code_hash       TEXT,
      expires_at      TEXT NOT NULL,
      consumed_at     TEXT
    );

    CREATE TABLE server_keys (
      name  TEXT PRIMARY KEY,
      value TEXT NOT NULL
    );
  `,
};
