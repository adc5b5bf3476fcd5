import type { Migration } from "../db/migrate.js";

/** The reminder time a person was last told about, so a due reminder is told once. */
export const mailReminderNoticesSchema: Migration = {
  version: 19,
  name: "mail reminder notices",
  sql: `
    ALTER TABLE mail_states ADD COLUMN reminder_told_for TEXT;
  `,
};
