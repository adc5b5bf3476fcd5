import type { Migration } from "../db/migrate.js";

/** Call records written into conversations carry what the line shows: duration and who took part. */
export const chatCallRecordsSchema: Migration = {
  version: 11,
  name: "chat-call-records",
  sql: `ALTER TABLE chat_messages ADD COLUMN system_payload TEXT;`,
};
