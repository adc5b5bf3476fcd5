import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { buildServer } from "../app.js";
import { migrate, type Migration } from "./migrate.js";
import { MEMORY_DATABASE, openDatabase } from "./open.js";

const now = () => "2026-08-01T10:00:00.000Z";
let dir: string;
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), "devserver-db-test-"));
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));

describe("database", () => {
  it("records each migration once and applies only newer ones later", () => {
    const path = join(dir, "db.sqlite");
    const first: Migration = { version: 1, name: "one", sql: "CREATE TABLE a (x INTEGER)" };
    const second: Migration = { version: 2, name: "two", sql: "CREATE TABLE b (y INTEGER)" };
    const db = openDatabase(path, now, [first]);
    db.close();
    const again = openDatabase(path, now, [first, second]);
    expect(again.prepare("SELECT version, name FROM schema_migrations ORDER BY version").all()).toEqual([
      { version: 1, name: "one" },
      { version: 2, name: "two" },
    ]);
    expect(migrate(again, [first, second], now)).toEqual([]);
    again.close();
  });

  it("leaves the database at the previous version when a migration fails", () => {
    const db = openDatabase(MEMORY_DATABASE, now, []);
    const broken: Migration = { version: 1, name: "broken", sql: "CREATE TABLE c (z INTEGER); INSERT INTO nowhere VALUES (1)" };
    expect(() => migrate(db, [broken], now)).toThrow("no such table: nowhere");
    expect(db.prepare("SELECT count(*) AS n FROM schema_migrations").get()).toEqual({ n: 0 });
    expect(db.prepare("SELECT name FROM sqlite_master WHERE name = 'c'").get()).toBeUndefined();
    db.close();
  });

  it("enforces foreign keys", () => {
    const db = openDatabase(MEMORY_DATABASE, now);
    expect(() =>
      db
        .prepare("INSERT INTO users (id, organization_id, email, role, password_hash, created_at, updated_at) VALUES ('u', 'nowhere.localhost', 'e', 'user', 'h', ?, ?)")
        .run(now(), now()),
    ).toThrow("FOREIGN KEY constraint failed");
    db.close();
  });

  it("keeps organizations, people, sessions and the signing secret across a restart, and seeds nobody twice", async () => {
    const databasePath = join(dir, "devserver.sqlite");
    const options = { databasePath, seed: { demo: true }, settings: { scryptCost: 1024 } };
    const first = await buildServer(options);
    expect(first.seededAccounts.every((account) => account.created)).toBe(true);
    const login = await first.inject({
      method: "POST",
      url: "/v1/auth/login",
      headers: { host: "alborz.localhost" },
      payload: { email: "admin@alborz.localhost", password: "braxo-demo" },
    });
    const { accessToken, refreshToken } = login.json();
    await first.close();

    const second = await buildServer({ ...options, seed: { demo: true, demoPassword: "another-one" } });
    expect(second.seededAccounts.some((account) => account.created)).toBe(false);
    expect(second.devserver.db.prepare("SELECT count(*) AS n FROM users").get()).toEqual({ n: 10 });
    const me = await second.inject({ url: "/v1/me", headers: { host: "alborz.localhost", authorization: `Bearer ${accessToken}` } });
    expect(me.statusCode).toBe(200);
    const refresh = await second.inject({
      method: "POST",
      url: "/v1/auth/refresh",
      headers: { host: "alborz.localhost" },
      payload: { refreshToken },
    });
    expect(refresh.statusCode).toBe(200);
    await second.close();
  });
});
