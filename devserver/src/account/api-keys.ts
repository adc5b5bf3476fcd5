import { randomUUID } from "node:crypto";
import type { FastifyInstance } from "fastify";
import { z } from "zod";
import { requireSignedIn, signedIn } from "../auth/authenticate.js";
import { digest, randomToken } from "../auth/secrets.js";
import type { DevserverContext } from "../context.js";
import { parseInput } from "../problems/parse.js";
import { ProblemError } from "../problems/problem-error.js";

export const PERMISSIONS = ["read", "write", "delete", "changelog:write", "admin"] as const;
const ADMIN_ONLY: ReadonlySet<string> = new Set(["changelog:write", "admin"]);
/** The visible start of every key: "brx_" and eight characters. */
const PREFIX_LENGTH = 12;

const createBody = z.strictObject({
  name: z.string({ error: "must be a string" }).trim().min(1, "must not be empty").max(100, "must be at most 100 characters"),
  description: z.string({ error: "must be a string or null" }).trim().max(500, "must be at most 500 characters").nullable().optional(),
  permissions: z
    .array(z.enum(PERMISSIONS, { error: `must be one of ${PERMISSIONS.join(", ")}` }))
    .min(1, "must name at least one permission")
    .refine((items) => new Set(items).size === items.length, "must not repeat a permission"),
});

interface KeyRow {
  id: string;
  name: string;
  description: string | null;
  key_prefix: string;
  permissions: string;
  created_at: string;
  last_used_at: string | null;
  expires_at: string | null;
  revoked_at: string | null;
}

/** Personal API keys: only a digest of each key is kept, with its prefix to recognise it by. */
export async function apiKeyRoutes(app: FastifyInstance): Promise<void> {
  const ctx: DevserverContext = app.devserver;
  const list = ctx.db.prepare<[string, string], KeyRow>(
    "SELECT * FROM api_keys WHERE organization_id = ? AND user_id = ? ORDER BY created_at DESC, id",
  );
  const find = ctx.db.prepare<[string, string, string], KeyRow>("SELECT * FROM api_keys WHERE id = ? AND organization_id = ? AND user_id = ?");
  const insert = ctx.db.prepare(
    `INSERT INTO api_keys (id, organization_id, user_id, name, description, key_prefix, key_hash, permissions, created_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  );
  const revoke = ctx.db.prepare("UPDATE api_keys SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL");

  const toRecord = (row: KeyRow) => ({
    id: row.id,
    name: row.name,
    description: row.description,
    keyPrefix: row.key_prefix,
    maskedKey: `${row.key_prefix}${"•".repeat(16)}`,
    permissions: JSON.parse(row.permissions) as string[],
    status: row.revoked_at ? "revoked" : row.expires_at && row.expires_at <= ctx.nowIso() ? "expired" : "active",
    createdAt: row.created_at,
    lastUsedAt: row.last_used_at,
    expiresAt: row.expires_at,
  });

  app.get("/v1/api-keys", { onRequest: requireSignedIn }, async (request) => {
    const { organization, user } = signedIn(request);
    return { items: list.all(organization.id, user.id).map(toRecord) };
  });

  app.post("/v1/api-keys", { onRequest: requireSignedIn }, async (request, reply) => {
    const { organization, user } = signedIn(request);
    const body = parseInput(createBody, request.body);
    if (user.role !== "admin" && body.permissions.some((permission) => ADMIN_ONLY.has(permission))) {
      throw new ProblemError("FORBIDDEN", "Only administrators give a key the changelog:write or admin permission.");
    }
    const id = randomUUID();
    const plainKey = `brx_${randomToken(30)}`;
    insert.run(
      id,
      organization.id,
      user.id,
      body.name,
      body.description || null,
      plainKey.slice(0, PREFIX_LENGTH),
      digest(plainKey),
      JSON.stringify(body.permissions),
      ctx.nowIso(),
    );
    const row = find.get(id, organization.id, user.id)!;
    return reply.code(201).send({ ...toRecord(row), plainKey });
  });

  app.delete("/v1/api-keys/:id", { onRequest: requireSignedIn }, async (request, reply) => {
    const { organization, user } = signedIn(request);
    const { id } = request.params as { id: string };
    const row = find.get(id, organization.id, user.id);
    if (!row || revoke.run(ctx.nowIso(), id).changes === 0) throw new ProblemError("NOT_FOUND", "No such active key of yours.");
    return reply.code(204).send();
  });
}
