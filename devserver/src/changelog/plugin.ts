import { randomUUID } from "node:crypto";
import type { Database } from "better-sqlite3";
import type { FastifyInstance } from "fastify";
import { z } from "zod";
import { requireSignedIn } from "../auth/authenticate.js";
import { parseInput } from "../problems/parse.js";

const changelogQuery = z.object({
  page: z.coerce.number({ error: "page must be a number" }).int().min(1, { error: "page must be at least 1" }).default(1),
  limit: z.coerce
    .number({ error: "limit must be a number" })
    .int()
    .min(1, { error: "limit must be between 1 and 100" })
    .max(100, { error: "limit must be between 1 and 100" })
    .default(50),
});

interface ChangelogRow {
  id: string;
  version: string;
  title: string;
  body: string | null;
  published_at: string;
}

/** The released versions, newest first, paged by page number. */
export async function changelogRoutes(app: FastifyInstance): Promise<void> {
  const db = app.devserver.db;
  app.get("/v1/changelog", { onRequest: requireSignedIn }, async (request) => {
    const { page, limit } = parseInput(changelogQuery, request.query, "query");
    const rows = db
      .prepare("SELECT id, version, title, body, published_at FROM changelog_entries ORDER BY published_at DESC, version DESC LIMIT ? OFFSET ?")
      .all(limit, (page - 1) * limit) as ChangelogRow[];
    const { total } = db.prepare("SELECT COUNT(*) AS total FROM changelog_entries").get() as { total: number };
    return {
      items: rows.map((row) => ({ id: row.id, version: row.version, title: row.title, body: row.body, publishedAt: row.published_at })),
      pageInfo: { page, limit, total },
    };
  });
}

const DEMO_ENTRIES = [
  { version: "0.2.42", title: "اعلان‌های پس‌زمینه برای چند سازمان", body: "اعلان‌ها و شمار پیام‌های خوانده‌نشده همهٔ سازمان‌ها در نوار سیستم نمایش داده می‌شود.", publishedAt: "2026-12-01T09:00:00.000Z" },
  { version: "0.2.41", title: "ارسال پیام بدون اتصال", body: "پیام‌هایی که بدون اینترنت نوشته می‌شوند پس از اتصال دوباره به ترتیب ارسال می‌شوند.", publishedAt: "2026-11-15T09:00:00.000Z" },
];

/** Demo release notes; inserting an existing version changes nothing. */
export function seedChangelog(db: Database): void {
  const insert = db.prepare(
    "INSERT OR IGNORE INTO changelog_entries (id, version, title, body, published_at) VALUES (?, ?, ?, ?, ?)",
  );
  for (const entry of DEMO_ENTRIES) insert.run(randomUUID(), entry.version, entry.title, entry.body, entry.publishedAt);
}
