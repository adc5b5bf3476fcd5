import { randomUUID } from "node:crypto";
import type { Database } from "better-sqlite3";
import type { FastifyInstance } from "fastify";
import { type AuthContext, requireSignedIn, signedIn } from "../auth/authenticate.js";
import { parseInput } from "../problems/parse.js";
import { ProblemError } from "../problems/problem-error.js";
import { messageIdParams, templateBody, templateListQuery } from "./schemas.js";
import type { z } from "zod";

interface TemplateRow {
  id: string;
  title: string;
  category: string | null;
  description: string | null;
  content: string;
  created_at: string;
}

type TemplateValues = z.output<typeof templateBody>;

const recordOf = (row: TemplateRow) => ({
  id: row.id,
  title: row.title,
  category: row.category,
  description: row.description,
  content: row.content,
  createdAt: row.created_at,
});

/** An organization's text templates, newest first. */
export class TemplateRepository {
  readonly #db: Database;

  constructor(db: Database) {
    this.#db = db;
  }

  list(organizationId: string, limit: number): TemplateRow[] {
    return this.#db
      .prepare("SELECT id, title, category, description, content, created_at FROM mail_templates WHERE organization_id = ? ORDER BY created_at DESC, id DESC LIMIT ?")
      .all(organizationId, limit) as TemplateRow[];
  }

  get(organizationId: string, id: string): TemplateRow | undefined {
    return this.#db
      .prepare("SELECT id, title, category, description, content, created_at FROM mail_templates WHERE organization_id = ? AND id = ?")
      .get(organizationId, id) as TemplateRow | undefined;
  }

  insert(organizationId: string, authorId: string, values: TemplateValues, now: string): string {
    const id = randomUUID();
    this.#db
      .prepare(
        `INSERT INTO mail_templates (id, organization_id, title, category, description, content, created_by, created_at, updated_at)
          VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)`,
      )
      .run(id, organizationId, values.title, values.category, values.description, values.content, authorId, now, now);
    return id;
  }

  update(organizationId: string, id: string, values: TemplateValues, now: string): boolean {
    return (
      this.#db
        .prepare("UPDATE mail_templates SET title = ?, category = ?, description = ?, content = ?, updated_at = ? WHERE organization_id = ? AND id = ?")
        .run(values.title, values.category, values.description, values.content, now, organizationId, id).changes === 1
    );
  }

  delete(organizationId: string, id: string): boolean {
    return this.#db.prepare("DELETE FROM mail_templates WHERE organization_id = ? AND id = ?").run(organizationId, id).changes === 1;
  }

  hasAny(organizationId: string): boolean {
    return this.#db.prepare("SELECT 1 FROM mail_templates WHERE organization_id = ? LIMIT 1").get(organizationId) !== undefined;
  }
}

const requireAdministrator = (auth: AuthContext) => {
  if (auth.user.role !== "admin") throw new ProblemError("FORBIDDEN", "Only the organization's administrators write templates.");
};
const notFound = () => new ProblemError("NOT_FOUND", "No such template.");

/** Templates: everyone of the organization reads them; only its administrators write them. */
export async function templateRoutes(app: FastifyInstance, templates: TemplateRepository): Promise<void> {
  const ctx = app.devserver;
  const guarded = { onRequest: requireSignedIn };

  app.get("/v1/templates", guarded, async (request) => {
    const auth = signedIn(request);
    const { limit } = parseInput(templateListQuery, request.query, "query");
    return { items: templates.list(auth.organization.id, limit).map(recordOf) };
  });

  app.post("/v1/templates", guarded, async (request, reply) => {
    const auth = signedIn(request);
    requireAdministrator(auth);
    const values = parseInput(templateBody, request.body);
    const id = templates.insert(auth.organization.id, auth.user.id, values, ctx.nowIso());
    return reply.code(201).send(recordOf(templates.get(auth.organization.id, id)!));
  });

  app.patch("/v1/templates/:id", guarded, async (request) => {
    const auth = signedIn(request);
    requireAdministrator(auth);
    const { id } = parseInput(messageIdParams, request.params, "path");
    const values = parseInput(templateBody, request.body);
    if (!templates.update(auth.organization.id, id, values, ctx.nowIso())) throw notFound();
    return recordOf(templates.get(auth.organization.id, id)!);
  });

  app.delete("/v1/templates/:id", guarded, async (request, reply) => {
    const auth = signedIn(request);
    requireAdministrator(auth);
    const { id } = parseInput(messageIdParams, request.params, "path");
    if (!templates.delete(auth.organization.id, id)) throw notFound();
    return reply.code(204).send();
  });
}
