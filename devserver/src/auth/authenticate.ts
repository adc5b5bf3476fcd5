import type { FastifyRequest } from "fastify";
import type { DevserverContext } from "../context.js";
import type { Organization } from "../orgs/organizations.js";
import { ProblemError } from "../problems/problem-error.js";
import { mayUseSystem, type User } from "../users/users.js";
import type { Session } from "./sessions.js";

export interface AuthContext {
  organization: Organization;
  user: User;
  session: Session;
}

export type AccessCheck =
  | { ok: true; auth: AuthContext }
  | { ok: false; code: "UNAUTHENTICATED" | "TOKEN_EXPIRED" | "SESSION_REVOKED"; detail: string };

/**
 * Checks an access token for one organization; shared by HTTP routes and live sockets so both
 * refuse exactly the same tokens for exactly the same reasons.
 */
export function checkAccessToken(ctx: DevserverContext, organization: Organization, token: string): AccessCheck {
  const verified = ctx.accessTokens.verify(token, ctx.nowSeconds());
  if (!verified.ok) {
    return verified.reason === "expired"
      ? { ok: false, code: "TOKEN_EXPIRED", detail: "The access token has expired." }
      : { ok: false, code: "UNAUTHENTICATED", detail: "The access token is not valid." };
  }
  const { claims } = verified;
  if (claims.org !== organization.id) {
    return { ok: false, code: "UNAUTHENTICATED", detail: "The access token belongs to another organization." };
  }
  const session = ctx.sessions.find(claims.session_id);
  if (!session || session.revokedAt !== null || session.userId !== claims.sub) {
    return { ok: false, code: "SESSION_REVOKED", detail: "The session of this access token has ended." };
  }
  const user = ctx.users.find(organization.id, claims.sub);
  // Read on every request, so a person switched off or deleted loses access at once.
  if (!user || !mayUseSystem(user)) return { ok: false, code: "SESSION_REVOKED", detail: "The session of this access token has ended." };
  return { ok: true, auth: { organization, user, session } };
}

function bearerToken(request: FastifyRequest): string | null {
  const header = request.headers.authorization;
  if (!header) return null;
  const match = /^Bearer ([^\s]+)$/i.exec(header.trim());
  return match?.[1] ?? null;
}

function unauthenticated(code: "UNAUTHENTICATED" | "TOKEN_EXPIRED" | "SESSION_REVOKED", detail: string, tokenGiven: boolean) {
  const challenge = tokenGiven ? 'Bearer realm="braxo", error="invalid_token"' : 'Bearer realm="braxo"';
  return new ProblemError(code, detail, { headers: { "WWW-Authenticate": challenge } });
}

function authenticate(request: FastifyRequest): AuthContext {
  const organization = request.organization;
  if (!organization) throw new ProblemError("NOT_FOUND", "No organization is served at this host.");
  const token = bearerToken(request);
  if (!token) throw unauthenticated("UNAUTHENTICATED", "A bearer access token is required.", false);
  const check = checkAccessToken(request.server.devserver, organization, token);
  if (!check.ok) throw unauthenticated(check.code, check.detail, true);
  request.auth = check.auth;
  return check.auth;
}

/** Route guard: a signed-in person whose password need not be changed first. */
export async function requireSignedIn(request: FastifyRequest): Promise<void> {
  const auth = authenticate(request);
  if (auth.user.mustChangePassword) {
    throw new ProblemError("PASSWORD_CHANGE_REQUIRED", "The password must be changed before anything else.");
  }
}

/** Route guard for the few calls a person who must change the password may still make. */
export async function requireSignedInMayChangePassword(request: FastifyRequest): Promise<void> {
  authenticate(request);
}

/** The signed-in context inside a guarded handler. */
export function signedIn(request: FastifyRequest): AuthContext {
  if (!request.auth) throw new Error("signedIn() used on a route without a sign-in guard");
  return request.auth;
}
