import type { FastifyInstance } from "fastify";
import { clientInfo } from "../http/client-info.js";
import { ProblemError } from "../problems/problem-error.js";
import { parseInput } from "../problems/parse.js";
import { requireSignedInMayChangePassword, signedIn } from "./authenticate.js";
import { hashPassword, verifyPassword } from "./passwords.js";
import { changePasswordBody, loginBody, MOBILE_PATTERN, refreshBody } from "./schemas.js";
import { rotateSession, startSession } from "./session-tokens.js";
import { requireOrganization } from "../tenancy/plugin.js";

/** Password sign-in, refresh, sign-out and password change. */
export async function passwordRoutes(app: FastifyInstance): Promise<void> {
  const ctx = app.devserver;

  app.post("/v1/auth/login", async (request) => {
    const organization = requireOrganization(request);
    const { email, password } = parseInput(loginBody, request.body);
    const name = email.trim();
    const user = MOBILE_PATTERN.test(name)
      ? ctx.users.findByPhone(organization.id, name)
      : ctx.users.findByEmail(organization.id, name);
    const matches = await verifyPassword(password, user?.passwordHash ?? (await ctx.decoyPasswordHash()));
    if (!user || !matches) throw new ProblemError("UNAUTHENTICATED", "The user name or password is not correct.");
    return startSession(ctx, user, "password", clientInfo(request));
  });

  app.post("/v1/auth/refresh", async (request) => {
    const organization = requireOrganization(request);
    const { refreshToken } = parseInput(refreshBody, request.body);
    return rotateSession(ctx, organization, refreshToken, clientInfo(request).client);
  });

  app.post("/v1/auth/logout", { onRequest: requireSignedInMayChangePassword }, async (request, reply) => {
    const { session } = signedIn(request);
    ctx.sessions.revoke(session.id, ctx.nowIso());
    ctx.liveSockets.closeSession(session.id, 4001, "SESSION_REVOKED");
    return reply.code(204).send();
  });

  app.post("/v1/auth/change-password", { onRequest: requireSignedInMayChangePassword }, async (request, reply) => {
    const { user } = signedIn(request);
    const { currentPassword, newPassword } = parseInput(changePasswordBody, request.body);
    if (!(await verifyPassword(currentPassword, user.passwordHash))) {
      throw new ProblemError("VALIDATION_FAILED", "The request body is not valid.", {
        errors: [{ pointer: "/currentPassword", detail: "is not the current password" }],
      });
    }
    if (newPassword === currentPassword) {
      throw new ProblemError("UNPROCESSABLE", "The new password must differ from the current one.");
    }
    ctx.users.setPassword(user.id, await hashPassword(newPassword, ctx.settings.scryptCost), false, ctx.nowIso());
    return reply.code(204).send();
  });
}
