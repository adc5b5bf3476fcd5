import type { FastifyInstance, FastifyRequest } from "fastify";
import fp from "fastify-plugin";
import type { Organization } from "../orgs/organizations.js";
import { ProblemError } from "../problems/problem-error.js";

/** `Alborz.Localhost.:8788` → `alborz.localhost`. */
export function hostDomain(request: FastifyRequest): string {
  return request.hostname.toLowerCase().replace(/\.$/, "");
}

export function requireOrganization(request: FastifyRequest): Organization {
  if (!request.organization) {
    throw new ProblemError("NOT_FOUND", `No organization is served at ${hostDomain(request)}.`);
  }
  return request.organization;
}

/**
 * Every organization is its own origin: the Host header picks the tenant. The workspace API
 * under `/v1/` exists only on a tenant's host; the directory's host answers it with 404.
 */
export const tenancyPlugin = fp(async function tenancy(app: FastifyInstance) {
  app.decorateRequest("organization", null);
  app.decorateRequest("auth", null);
  app.addHook("onRequest", async (request) => {
    request.organization = app.devserver.organizations.find(hostDomain(request)) ?? null;
    if (request.url.startsWith("/v1/")) requireOrganization(request);
  });
});
