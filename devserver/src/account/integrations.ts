import type { FastifyInstance } from "fastify";
import { z } from "zod";
import { requireSignedIn, signedIn } from "../auth/authenticate.js";
import type { DevserverContext } from "../context.js";
import { parseInput } from "../problems/parse.js";

const integrationsBody = z.strictObject({
  enabled: z.boolean({ error: "must be true or false" }),
  /** null keeps the stored key. */
  apiKey: z.string().trim().min(1, "must not be empty").max(500, "must be at most 500 characters").nullable(),
  collectionId: z.string().trim().max(200, "must be at most 200 characters").nullable(),
});

interface Row {
  enabled: number;
  api_key: string | null;
  collection_id: string | null;
}

/** GET/PUT /v1/me/integrations: the outside task service. The key is write-only. */
export async function integrationRoutes(app: FastifyInstance): Promise<void> {
  const ctx: DevserverContext = app.devserver;
  const read = ctx.db.prepare<[string, string], Row>("SELECT enabled, api_key, collection_id FROM user_integrations WHERE organization_id = ? AND user_id = ?");
  const write = ctx.db.prepare(
    `INSERT INTO user_integrations (organization_id, user_id, enabled, api_key, collection_id, updated_at) VALUES (@org, @user, @enabled, @apiKey, @collectionId, @now)
     ON CONFLICT (organization_id, user_id) DO UPDATE SET enabled = excluded.enabled, api_key = COALESCE(excluded.api_key, api_key),
       collection_id = excluded.collection_id, updated_at = excluded.updated_at`,
  );
  const answer = (org: string, user: string) => {
    const row = read.get(org, user);
    return { enabled: row?.enabled === 1, collectionId: row?.collection_id ?? null, hasApiKey: Boolean(row?.api_key) };
  };

  app.get("/v1/me/integrations", { onRequest: requireSignedIn }, async (request) => {
    const { organization, user } = signedIn(request);
    return answer(organization.id, user.id);
  });

  app.put("/v1/me/integrations", { onRequest: requireSignedIn }, async (request) => {
    const { organization, user } = signedIn(request);
    const body = parseInput(integrationsBody, request.body);
    write.run({ org: organization.id, user: user.id, enabled: body.enabled ? 1 : 0, apiKey: body.apiKey, collectionId: body.collectionId || null, now: ctx.nowIso() });
    return answer(organization.id, user.id);
  });
}
