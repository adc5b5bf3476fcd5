import { randomUUID } from "node:crypto";
import type { Database } from "better-sqlite3";
import type { FastifyInstance, FastifyRequest } from "fastify";
import { z } from "zod";
import { requireSignedIn, signedIn } from "../auth/authenticate.js";
import { offsetOf, offsetPage, offsetQueryFields } from "../pagination/offset.js";
import { parseInput } from "../problems/parse.js";
import { ProblemError } from "../problems/problem-error.js";

export const HIGHLIGHT_ICONS = [
  "users-2", "alert-circle", "messages-square", "shopping-cart", "archive", "bell", "calendar", "file-text",
  "heart", "megaphone", "star", "zap", "target", "trending-up", "sparkles", "tag",
] as const;
export const HIGHLIGHT_COLORS = ["#3b82f6", "#10b981", "#f59e0b", "#ef4444", "#8b5cf6", "#ec4899", "#06b6d4", "#84cc16"] as const;

const sortOrder = z.number().int({ error: "must be a whole number" }).min(-1_000_000).max(1_000_000);
const highlightFields = {
  name: z.string().trim().min(1, { error: "must not be empty" }).max(200, { error: "must be at most 200 characters" }),
  icon: z.enum(HIGHLIGHT_ICONS, { error: "is not a known icon" }).nullable(),
  color: z.enum(HIGHLIGHT_COLORS, { error: "is not a known colour" }).nullable(),
  sortOrder,
  isActive: z.boolean(),
  groupIds: z.array(z.string().min(1)).max(500),
};
const highlightCreate = z.strictObject({
  ...highlightFields,
  icon: highlightFields.icon.default(null),
  color: highlightFields.color.default(null),
  sortOrder: sortOrder.default(0),
  isActive: z.boolean().default(true),
  groupIds: highlightFields.groupIds.default([]),
});
const highlightPatch = z.strictObject(highlightFields).partial();

const pageFields = {
  title: z.string().trim().min(1, { error: "must not be empty" }).max(300, { error: "must be at most 300 characters" }),
  content: z.string().min(1, { error: "must not be empty" }).max(500_000),
  contentFormat: z.literal("html", { error: "must be html" }),
  sortOrder,
  isActive: z.boolean(),
};
const pageCreate = z.strictObject({
  ...pageFields,
  contentFormat: pageFields.contentFormat.default("html"),
  sortOrder: sortOrder.default(0),
  isActive: z.boolean().default(true),
});
const pagePatch = z.strictObject(pageFields).partial();
const listQuery = z.object(offsetQueryFields);

export interface Highlight {
  id: string;
  name: string;
  icon: string | null;
  color: string | null;
  sortOrder: number;
  isActive: boolean;
  groupIds: string[];
}

export interface HighlightPage {
  id: string;
  highlightId: string;
  title: string;
  content: string;
  contentFormat: "html";
  sortOrder: number;
  isActive: boolean;
}

interface HighlightRow {
  id: string;
  name: string;
  icon: string | null;
  color: string | null;
  sort_order: number;
  is_active: number;
}

interface PageRow {
  id: string;
  highlight_id: string;
  title: string;
  content: string;
  sort_order: number;
  is_active: number;
}

const toPage = (row: PageRow): HighlightPage => ({
  id: row.id,
  highlightId: row.highlight_id,
  title: row.title,
  content: row.content,
  contentFormat: "html",
  sortOrder: row.sort_order,
  isActive: row.is_active === 1,
});

/** Highlights and their pages, one organization at a time. */
export class HighlightStore {
  constructor(private readonly db: Database) {}

  #groupsOf(highlightId: string): string[] {
    return (this.db.prepare("SELECT group_id FROM highlight_groups WHERE highlight_id = ? ORDER BY group_id").all(highlightId) as { group_id: string }[]).map(
      (row) => row.group_id,
    );
  }

  #toHighlight(row: HighlightRow): Highlight {
    return { id: row.id, name: row.name, icon: row.icon, color: row.color, sortOrder: row.sort_order, isActive: row.is_active === 1, groupIds: this.#groupsOf(row.id) };
  }

  /** Every highlight, for administrators. */
  all(organizationId: string): Highlight[] {
    const rows = this.db.prepare("SELECT * FROM highlights WHERE organization_id = ? ORDER BY sort_order, created_at, rowid").all(organizationId) as HighlightRow[];
    return rows.map((row) => this.#toHighlight(row));
  }

  /** The active highlights shared with a group the person belongs to. */
  visibleTo(organizationId: string, userId: string): Highlight[] {
    const rows = this.db
      .prepare(
        `SELECT h.* FROM highlights h
         WHERE h.organization_id = ? AND h.is_active = 1 AND EXISTS (
           SELECT 1 FROM highlight_groups hg JOIN group_members m ON m.group_id = hg.group_id
           WHERE hg.highlight_id = h.id AND m.user_id = ?)
         ORDER BY h.sort_order, h.created_at, h.rowid`,
      )
      .all(organizationId, userId) as HighlightRow[];
    return rows.map((row) => this.#toHighlight(row));
  }

  find(organizationId: string, id: string): Highlight | null {
    const row = this.db.prepare("SELECT * FROM highlights WHERE id = ? AND organization_id = ?").get(id, organizationId) as HighlightRow | undefined;
    return row ? this.#toHighlight(row) : null;
  }

  /** The ids that are not groups of the organization. */
  unknownGroups(organizationId: string, groupIds: readonly string[]): string[] {
    const known = this.db.prepare("SELECT 1 FROM groups WHERE id = ? AND organization_id = ?");
    return groupIds.filter((id) => !known.get(id, organizationId));
  }

  #setGroups(highlightId: string, groupIds: readonly string[]): void {
    this.db.prepare("DELETE FROM highlight_groups WHERE highlight_id = ?").run(highlightId);
    const insert = this.db.prepare("INSERT OR IGNORE INTO highlight_groups (highlight_id, group_id) VALUES (?, ?)");
    for (const groupId of groupIds) insert.run(highlightId, groupId);
  }

  create(organizationId: string, input: z.infer<typeof highlightCreate>, now: string): Highlight {
    const id = randomUUID();
    this.db.transaction(() => {
      this.db
        .prepare("INSERT INTO highlights (id, organization_id, name, icon, color, sort_order, is_active, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .run(id, organizationId, input.name, input.icon, input.color, input.sortOrder, input.isActive ? 1 : 0, now, now);
      this.#setGroups(id, input.groupIds);
    })();
    return this.find(organizationId, id)!;
  }

  update(organizationId: string, id: string, change: z.infer<typeof highlightPatch>, now: string): Highlight | null {
    const current = this.find(organizationId, id);
    if (!current) return null;
    const next = { ...current, ...change };
    this.db.transaction(() => {
      this.db
        .prepare("UPDATE highlights SET name = ?, icon = ?, color = ?, sort_order = ?, is_active = ?, updated_at = ? WHERE id = ?")
        .run(next.name, next.icon, next.color, next.sortOrder, next.isActive ? 1 : 0, now, id);
      if (change.groupIds) this.#setGroups(id, change.groupIds);
    })();
    return this.find(organizationId, id);
  }

  delete(organizationId: string, id: string): boolean {
    return this.db.prepare("DELETE FROM highlights WHERE id = ? AND organization_id = ?").run(id, organizationId).changes > 0;
  }

  pages(highlightId: string, activeOnly: boolean): HighlightPage[] {
    const rows = this.db
      .prepare(`SELECT * FROM highlight_pages WHERE highlight_id = ? ${activeOnly ? "AND is_active = 1" : ""} ORDER BY sort_order, created_at, rowid`)
      .all(highlightId) as PageRow[];
    return rows.map(toPage);
  }

  page(highlightId: string, pageId: string): HighlightPage | null {
    const row = this.db.prepare("SELECT * FROM highlight_pages WHERE id = ? AND highlight_id = ?").get(pageId, highlightId) as PageRow | undefined;
    return row ? toPage(row) : null;
  }

  createPage(highlightId: string, input: z.infer<typeof pageCreate>, now: string): HighlightPage {
    const id = randomUUID();
    this.db
      .prepare("INSERT INTO highlight_pages (id, highlight_id, title, content, content_format, sort_order, is_active, created_at, updated_at) VALUES (?, ?, ?, ?, 'html', ?, ?, ?, ?)")
      .run(id, highlightId, input.title, input.content, input.sortOrder, input.isActive ? 1 : 0, now, now);
    return this.page(highlightId, id)!;
  }

  updatePage(highlightId: string, pageId: string, change: z.infer<typeof pagePatch>, now: string): HighlightPage | null {
    const current = this.page(highlightId, pageId);
    if (!current) return null;
    const next = { ...current, ...change };
    this.db
      .prepare("UPDATE highlight_pages SET title = ?, content = ?, sort_order = ?, is_active = ?, updated_at = ? WHERE id = ?")
      .run(next.title, next.content, next.sortOrder, next.isActive ? 1 : 0, now, pageId);
    return this.page(highlightId, pageId);
  }

  deletePage(highlightId: string, pageId: string): boolean {
    return this.db.prepare("DELETE FROM highlight_pages WHERE id = ? AND highlight_id = ?").run(pageId, highlightId).changes > 0;
  }
}

type Params = { id: string; pageId?: string };
const paramsOf = (request: FastifyRequest) => request.params as Params;
const noHighlight = () => new ProblemError("NOT_FOUND", "No highlight has this id.");
const noPage = () => new ProblemError("NOT_FOUND", "This highlight has no page with this id.");

/** Route guard: a signed-in administrator of the organization. */
async function requireAdministrator(request: FastifyRequest): Promise<void> {
  await requireSignedIn(request);
  if (signedIn(request).user.role !== "admin") throw new ProblemError("FORBIDDEN", "Only administrators manage highlights.");
}

function paged<T>(items: T[], query: unknown) {
  const { page, limit } = parseInput(listQuery, query, "query");
  const start = offsetOf(page, limit);
  return offsetPage(items.slice(start, start + limit), page, limit, items.length);
}

/** Readers see the active highlights of their groups; administrators manage them all. */
export async function highlightRoutes(app: FastifyInstance): Promise<void> {
  const store = new HighlightStore(app.devserver.db);
  const orgOf = (request: FastifyRequest) => signedIn(request).organization.id;

  const visibleHighlight = (request: FastifyRequest): Highlight => {
    const { organization, user } = signedIn(request);
    const found = store.visibleTo(organization.id, user.id).find((item) => item.id === paramsOf(request).id);
    if (!found) throw noHighlight();
    return found;
  };

  app.get("/v1/highlights", { onRequest: requireSignedIn }, async (request) => {
    const { organization, user } = signedIn(request);
    return paged(store.visibleTo(organization.id, user.id), request.query);
  });

  app.get("/v1/highlights/:id/pages", { onRequest: requireSignedIn }, async (request) => {
    const highlight = visibleHighlight(request);
    return paged(store.pages(highlight.id, true), request.query);
  });

  app.get("/v1/highlights/:id/pages/:pageId", { onRequest: requireSignedIn }, async (request) => {
    const highlight = visibleHighlight(request);
    const page = store.page(highlight.id, paramsOf(request).pageId!);
    if (!page || !page.isActive) throw noPage();
    return page;
  });

  const checkGroups = (organizationId: string, groupIds: readonly string[] | undefined) => {
    const unknown = store.unknownGroups(organizationId, groupIds ?? []);
    if (unknown.length > 0) {
      throw new ProblemError("VALIDATION_FAILED", "The request body is not valid.", {
        errors: [{ pointer: "/groupIds", detail: `${unknown.join(", ")} are not groups of this organization` }],
      });
    }
  };
  const adminHighlight = (request: FastifyRequest): Highlight => {
    const found = store.find(orgOf(request), paramsOf(request).id);
    if (!found) throw noHighlight();
    return found;
  };

  app.get("/v1/admin/highlights", { onRequest: requireAdministrator }, async (request) => paged(store.all(orgOf(request)), request.query));

  app.post("/v1/admin/highlights", { onRequest: requireAdministrator }, async (request, reply) => {
    const input = parseInput(highlightCreate, request.body);
    checkGroups(orgOf(request), input.groupIds);
    reply.code(201);
    return store.create(orgOf(request), input, app.devserver.nowIso());
  });

  app.patch("/v1/admin/highlights/:id", { onRequest: requireAdministrator }, async (request) => {
    const change = parseInput(highlightPatch, request.body);
    checkGroups(orgOf(request), change.groupIds);
    const updated = store.update(orgOf(request), paramsOf(request).id, change, app.devserver.nowIso());
    if (!updated) throw noHighlight();
    return updated;
  });

  app.delete("/v1/admin/highlights/:id", { onRequest: requireAdministrator }, async (request, reply) => {
    if (!store.delete(orgOf(request), paramsOf(request).id)) throw noHighlight();
    reply.code(204);
  });

  app.get("/v1/admin/highlights/:id/pages", { onRequest: requireAdministrator }, async (request) =>
    paged(store.pages(adminHighlight(request).id, false), request.query),
  );

  app.post("/v1/admin/highlights/:id/pages", { onRequest: requireAdministrator }, async (request, reply) => {
    const highlight = adminHighlight(request);
    const input = parseInput(pageCreate, request.body);
    reply.code(201);
    return store.createPage(highlight.id, input, app.devserver.nowIso());
  });

  app.get("/v1/admin/highlights/:id/pages/:pageId", { onRequest: requireAdministrator }, async (request) => {
    const page = store.page(adminHighlight(request).id, paramsOf(request).pageId!);
    if (!page) throw noPage();
    return page;
  });

  app.patch("/v1/admin/highlights/:id/pages/:pageId", { onRequest: requireAdministrator }, async (request) => {
    const highlight = adminHighlight(request);
    const change = parseInput(pagePatch, request.body);
    const page = store.updatePage(highlight.id, paramsOf(request).pageId!, change, app.devserver.nowIso());
    if (!page) throw noPage();
    return page;
  });

  app.delete("/v1/admin/highlights/:id/pages/:pageId", { onRequest: requireAdministrator }, async (request, reply) => {
    if (!store.deletePage(adminHighlight(request).id, paramsOf(request).pageId!)) throw noPage();
    reply.code(204);
  });
}
