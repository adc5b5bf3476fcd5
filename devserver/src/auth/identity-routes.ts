import type { FastifyInstance, FastifyRequest } from "fastify";
import { z } from "zod";
import { clientInfo } from "../http/client-info.js";
import { ProblemError } from "../problems/problem-error.js";
import { parseInput } from "../problems/parse.js";
import { requireOrganization } from "../tenancy/plugin.js";
import { isoTimestamp } from "../util/clock.js";
import { IdentityGrantRepository } from "./identity-grants.js";
import { identityProviderPage } from "./identity-provider-page.js";
import { identityCallbackBody, identityUrlQuery } from "./schemas.js";
import { digest, randomToken } from "./secrets.js";
import { startSession } from "./session-tokens.js";

const GRANT_TTL_MS = 10 * 60 * 1000;
const PAGE_CSP = "default-src 'none'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'";

const pageQuery = z.object({ state: z.string({ error: "is required" }).min(1, { error: "must not be empty" }).max(512) });
const decisionForm = z.object({
  state: z.string({ error: "is required" }).min(1, { error: "must not be empty" }).max(512),
  userId: z.string().max(64).optional(),
  cancel: z.literal("1").optional(),
});

const originOf = (request: FastifyRequest) => `${request.protocol}://${request.host}`;

/**
 * Sign-in through an identity provider. The devserver plays the provider too: its page lets
 * the person pick a demo account and returns to the sign-in page with `code` and `state`, as
 * the real provider would.
 */
export async function identityRoutes(app: FastifyInstance): Promise<void> {
  const ctx = app.devserver;
  const grants = new IdentityGrantRepository(ctx.db);

  app.get("/v1/auth/google/url", async (request) => {
    const organization = requireOrganization(request);
    parseInput(identityUrlQuery, request.query, "query");
    const state = randomToken(24);
    grants.create(state, organization.id, isoTimestamp(ctx.clock.now() + GRANT_TTL_MS));
    return { url: `${originOf(request)}/dev/identity-provider?state=${encodeURIComponent(state)}` };
  });

  app.get("/dev/identity-provider", async (request, reply) => {
    const organization = requireOrganization(request);
    const { state } = parseInput(pageQuery, request.query, "query");
    if (!grants.isPending(state, organization.id, ctx.nowIso())) {
      throw new ProblemError("GONE", "This sign-in attempt has expired or was already used.");
    }
    const page = identityProviderPage(organization.title, state, ctx.users.listInOrganization(organization.id));
    return reply.header("Content-Security-Policy", PAGE_CSP).type("text/html; charset=utf-8").send(page);
  });

  app.post("/dev/identity-provider", async (request, reply) => {
    const organization = requireOrganization(request);
    const form = parseInput(decisionForm, request.body, "form");
    const back = new URL("/auth/login/psw", originOf(request));
    if (form.cancel) {
      back.searchParams.set("error", "access_denied");
      back.searchParams.set("error_description", "ورود با گوگل لغو شد.");
      return reply.redirect(back.toString(), 303);
    }
    const user = form.userId ? ctx.users.find(organization.id, form.userId) : undefined;
    if (!user) throw new ProblemError("VALIDATION_FAILED", "The form is not valid.", { errors: [{ pointer: "/userId", detail: "is not a person of this organization" }] });
    const code = randomToken();
    if (!grants.approve(form.state, organization.id, user.id, digest(code), ctx.nowIso())) {
      throw new ProblemError("GONE", "This sign-in attempt has expired or was already used.");
    }
    back.searchParams.set("code", code);
    back.searchParams.set("state", form.state);
    return reply.redirect(back.toString(), 303);
  });

  app.post("/v1/auth/google/callback", async (request) => {
    const organization = requireOrganization(request);
    const { code, state } = parseInput(identityCallbackBody, request.body);
    const userId = grants.redeem(state, organization.id, digest(code), ctx.nowIso());
    const user = userId ? ctx.users.find(organization.id, userId) : undefined;
    if (!user) throw new ProblemError("UNAUTHENTICATED", "The identity provider's answer is not valid or was already used.");
    return startSession(ctx, user, "google", clientInfo(request));
  });
}
