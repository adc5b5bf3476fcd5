import type { Migration } from "../db/migrate.js";

/** One-use tickets that hand a mail attachment to the holder's drive. */
export const mailTransferSchema: Migration = {
  version: 10,
  name: "mail transfer tickets",
  sql: `
    CREATE TABLE mail_transfer_tickets (
      ticket          TEXT PRIMARY KEY,
      organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
      user_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      attachment_id   TEXT NOT NULL REFERENCES mail_attachments(id) ON DELETE CASCADE,
      destination     TEXT NOT NULL CHECK (destination IN ('drive')),
      expires_at      TEXT NOT NULL,
      used_at         TEXT
    );
  `,
};
