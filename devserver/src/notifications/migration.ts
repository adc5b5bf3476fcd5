import type { Migration } from "../db/migrate.js";

/**
 * The notification stream log and the alerts. Every stream frame a person may be sent again
 * (events, alert reads, removals) is a row whose rowid is its cursor, so a client resuming
 * from a cursor gets exactly what it missed, across restarts.
 */
export const notificationsSchema: Migration = {
  version: 3,
  name: "notifications",
  sql: `
    CREATE TABLE notification_stream (
      cursor          INTEGER PRIMARY KEY AUTOINCREMENT,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      user_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      type            TEXT NOT NULL CHECK (type IN ('event', 'alert-read', 'notifications-removed')),
      body            TEXT NOT NULL,
      created_at      TEXT NOT NULL
    );
    CREATE INDEX notification_stream_by_user ON notification_stream (organization_id, user_id, cursor);

    CREATE TABLE notification_alerts (
      id              TEXT PRIMARY KEY,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      user_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      kind            TEXT NOT NULL,
      target          TEXT NOT NULL,
      title           TEXT NOT NULL,
      sender_name     TEXT,
      excerpt         TEXT,
      read_at         TEXT,
      created_at      TEXT NOT NULL
    );
    CREATE INDEX notification_alerts_by_user ON notification_alerts (organization_id, user_id, created_at, id);
  `,
};
