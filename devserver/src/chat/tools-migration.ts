import type { Migration } from "../db/migrate.js";

/**
 * What the conversation tools add: where a forwarded message came from, and conversation
 * pictures kept in the database so the devserver needs no file store.
 */
export const chatToolsSchema: Migration = {
  version: 6,
  name: "chat-tools",
  sql: `
    ALTER TABLE chat_messages ADD COLUMN forwarded_from TEXT;

    CREATE TABLE chat_avatars (
      conversation_id TEXT PRIMARY KEY REFERENCES chat_conversations(id) ON DELETE CASCADE,
      content_type    TEXT NOT NULL,
      bytes           BLOB NOT NULL,
      updated_at      TEXT NOT NULL
    );
  `,
};
