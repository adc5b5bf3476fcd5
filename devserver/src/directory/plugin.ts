import type { FastifyInstance } from "fastify";
import { z } from "zod";
import { isOrganizationId, normalizeDomain } from "../orgs/organization-id.js";
import { ProblemError } from "../problems/problem-error.js";
import { parseInput } from "../problems/parse.js";
import { runtimeConfigFor } from "./runtime-config.js";

const directoryQuery = z.object({
  domain: z
    .string({ error: "is required" })
    .transform(normalizeDomain)
    .refine(isOrganizationId, { error: "must be a tenant domain such as alborz.localhost" }),
});

/** The product directory: turns a tenant domain into that organization's runtime configuration. */
export async function directoryRoutes(app: FastifyInstance): Promise<void> {
  const ctx = app.devserver;

  app.get("/api/runtime-config", async (request, reply) => {
    const { domain } = parseInput(directoryQuery, request.query, "query");
    const organization = ctx.organizations.find(domain);
    if (!organization) throw new ProblemError("NOT_FOUND", `No organization is registered for the domain ${domain}.`);
    reply.header("Cache-Control", "no-store");
    return runtimeConfigFor(ctx, organization);
  });
}
