import type { Migration } from "../db/migrate.js";

/**
 * The calendar: the organization's occasions and events (built-in ones and those administrators
 * add), each person's dated items with the people they are shared with, and one note per person
 * and Gregorian day.
 */
export const calendarSchema: Migration = {
  version: 13,
  name: "calendar",
  sql: `
    CREATE TABLE calendar_events (
      id              TEXT PRIMARY KEY,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      title           TEXT NOT NULL,
      jalali_date     TEXT NOT NULL,
      gregorian_date  TEXT,
      date_string     TEXT,
      is_holiday      INTEGER NOT NULL DEFAULT 0,
      reoccur         INTEGER NOT NULL DEFAULT 0,
      is_custom       INTEGER NOT NULL DEFAULT 1,
      created_by      TEXT REFERENCES users(id) ON DELETE SET NULL,
      created_at      TEXT NOT NULL,
      updated_at      TEXT NOT NULL
    );
    CREATE INDEX calendar_events_by_year ON calendar_events (organization_id, substr(jalali_date, 1, 4));
    CREATE TABLE calendar_personal_dates (
      id              TEXT PRIMARY KEY,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      owner_id        TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      title           TEXT NOT NULL,
      jalali_date     TEXT NOT NULL,
      gregorian_date  TEXT,
      date_string     TEXT,
      reoccur         INTEGER NOT NULL DEFAULT 0,
      description     TEXT,
      emoji           TEXT,
      created_at      TEXT NOT NULL,
      updated_at      TEXT NOT NULL
    );
    CREATE INDEX calendar_personal_dates_by_owner ON calendar_personal_dates (owner_id);
    CREATE TABLE calendar_personal_date_shares (
      date_id TEXT NOT NULL REFERENCES calendar_personal_dates(id) ON DELETE CASCADE,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      PRIMARY KEY (date_id, user_id)
    );
    CREATE INDEX calendar_personal_date_shares_by_user ON calendar_personal_date_shares (user_id);
    CREATE TABLE day_notes (
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      user_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      date            TEXT NOT NULL,
      content         TEXT NOT NULL,
      updated_at      TEXT NOT NULL,
      PRIMARY KEY (user_id, date)
    );
  `,
};
