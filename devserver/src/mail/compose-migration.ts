import type { Migration } from "../db/migrate.js";

/**
 * Compose: a draft keeps its recipients as chosen (people and groups, not yet expanded), and
 * the organization's text templates.
 */
export const mailComposeSchema: Migration = {
  version: 12,
  name: "mail drafts and templates",
  sql: `
    CREATE TABLE mail_draft_recipients (
      message_id     TEXT NOT NULL REFERENCES mail_messages(id) ON DELETE CASCADE,
      recipient_id   TEXT NOT NULL,
      recipient_type TEXT NOT NULL CHECK (recipient_type IN ('to', 'cc', 'bcc')),
      position       INTEGER NOT NULL,
      PRIMARY KEY (message_id, recipient_id)
    );

    CREATE TABLE mail_templates (
      id              TEXT PRIMARY KEY,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      title           TEXT NOT NULL,
      category        TEXT,
      description     TEXT,
      content         TEXT NOT NULL,
      created_by      TEXT REFERENCES users(id) ON DELETE SET NULL,
      created_at      TEXT NOT NULL,
      updated_at      TEXT NOT NULL
    );
    CREATE INDEX mail_templates_by_organization ON mail_templates (organization_id, created_at);
  `,
};
