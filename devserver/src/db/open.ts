import { mkdirSync } from "node:fs";
import { dirname } from "node:path";
import BetterSqlite3, { type Database } from "better-sqlite3";
import { migrate, type Migration } from "./migrate.js";
import { registerSearchFold } from "./search-text.js";
import { MIGRATIONS } from "./migrations/index.js";

export const MEMORY_DATABASE = ":memory:";

/** Opens (creating when needed) the devserver database and brings its schema up to date. */
export function openDatabase(
  path: string,
  now: () => string,
  migrations: readonly Migration[] = MIGRATIONS,
): Database {
  if (path !== MEMORY_DATABASE) mkdirSync(dirname(path), { recursive: true, mode: 0o700 });
  const db = new BetterSqlite3(path);
  if (path !== MEMORY_DATABASE) db.pragma("journal_mode = WAL");
  db.pragma("foreign_keys = ON");
  db.pragma("busy_timeout = 5000");
  db.pragma("synchronous = NORMAL");
  registerSearchFold(db);
  migrate(db, migrations, now);
  return db;
}
