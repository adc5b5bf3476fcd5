import { randomUUID } from "node:crypto";
import type { DevserverContext } from "../context.js";
import type { Organization } from "../orgs/organizations.js";
import { ProblemError } from "../problems/problem-error.js";
import { toProfile, type Profile } from "../users/profile.js";
import { mayUseSystem, type User } from "../users/users.js";
import { digest, randomToken } from "./secrets.js";
import type { SignInMethod } from "./sessions.js";
import { isoTimestamp } from "../util/clock.js";

/** The answer of every sign-in and of a refresh. */
export interface AuthResponse {
  accessToken: string;
  refreshToken: string;
  expiresIn: number;
  user: Profile;
}

export interface ClientInfo {
  /** The `X-Braxo-Client` header, when the desktop sent one. */
  client: string | null;
  userAgent: string | null;
}

function issue(ctx: DevserverContext, user: User, sessionId: string, refreshToken: string): AuthResponse {
  const ttl = ctx.settings.accessTokenTtlSeconds;
  const accessToken = ctx.accessTokens.sign(
    { userId: user.id, organizationId: user.organizationId, sessionId },
    ctx.nowSeconds(),
    ttl,
  );
  return { accessToken, refreshToken, expiresIn: ttl, user: toProfile(user) };
}

function refreshExpiry(ctx: DevserverContext): string {
  return isoTimestamp(ctx.clock.now() + ctx.settings.refreshTokenTtlSeconds * 1000);
}

/** Starts a new session for a person whose identity was just proven. */
export function startSession(ctx: DevserverContext, user: User, method: SignInMethod, info: ClientInfo): AuthResponse {
  if (!mayUseSystem(user)) throw new ProblemError("FORBIDDEN", "This account has been switched off by an administrator.");
  const sessionId = randomUUID();
  const refreshToken = randomToken();
  ctx.sessions.insert(
    {
      id: sessionId,
      organizationId: user.organizationId,
      userId: user.id,
      refreshTokenHash: digest(refreshToken),
      refreshExpiresAt: refreshExpiry(ctx),
      signInMethod: method,
      client: info.client,
      userAgent: info.userAgent,
    },
    ctx.nowIso(),
  );
  return issue(ctx, user, sessionId, refreshToken);
}

/**
 * Replaces both tokens of a session. The presented refresh token stops working at once, so a
 * copied or replayed one is refused.
 */
export function rotateSession(
  ctx: DevserverContext,
  organization: Organization,
  refreshToken: string,
  client: string | null,
): AuthResponse {
  const oldHash = digest(refreshToken);
  const session = ctx.sessions.findByRefreshHash(oldHash);
  if (!session || session.organizationId !== organization.id) {
    throw new ProblemError("UNAUTHENTICATED", "The refresh token is not valid.");
  }
  if (session.revokedAt !== null) throw new ProblemError("SESSION_REVOKED", "The session of this refresh token has ended.");
  if (session.refreshExpiresAt <= ctx.nowIso()) throw new ProblemError("TOKEN_EXPIRED", "The refresh token has expired.");
  const user = ctx.users.find(organization.id, session.userId);
  if (!user || !mayUseSystem(user)) throw new ProblemError("SESSION_REVOKED", "The session of this refresh token has ended.");

  const nextToken = randomToken();
  const rotated = ctx.sessions.rotate(
    session.id,
    oldHash,
    { refreshTokenHash: digest(nextToken), refreshExpiresAt: refreshExpiry(ctx), client },
    ctx.nowIso(),
  );
  if (!rotated) throw new ProblemError("UNAUTHENTICATED", "The refresh token is not valid.");
  return issue(ctx, user, session.id, nextToken);
}
