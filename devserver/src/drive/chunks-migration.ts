import type { Migration } from "../db/migrate.js";

/**
 * Drive files are kept in pieces of at most 1 MiB, so a file goes in and out of the database
 * without the whole of it in memory. Files stored whole in `drive_nodes.content` before this
 * stay readable there.
 */
export const driveChunksSchema: Migration = {
  version: 22,
  name: "drive file chunks",
  sql: `
    CREATE TABLE drive_file_chunks (
      node_id TEXT NOT NULL REFERENCES drive_nodes(id) ON DELETE CASCADE,
      seq     INTEGER NOT NULL,
      bytes   BLOB NOT NULL,
      PRIMARY KEY (node_id, seq)
    );
  `,
};
