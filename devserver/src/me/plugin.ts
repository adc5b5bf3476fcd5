import type { FastifyInstance } from "fastify";
import { requireSignedIn, requireSignedInMayChangePassword, signedIn } from "../auth/authenticate.js";
import { isUniqueViolation } from "../db/errors.js";
import { ProblemError } from "../problems/problem-error.js";
import { parseInput } from "../problems/parse.js";
import { toProfile } from "../users/profile.js";
import { profilePatchBody } from "./schemas.js";

/** The signed-in person's own profile. */
export async function meRoutes(app: FastifyInstance): Promise<void> {
  const ctx = app.devserver;

  // Readable while a password change is pending: the client needs `mustChangePassword` to know.
  app.get("/v1/me", { onRequest: requireSignedInMayChangePassword }, async (request) => toProfile(signedIn(request).user));

  app.patch("/v1/me", { onRequest: requireSignedIn }, async (request) => {
    const { user, organization } = signedIn(request);
    const patch = parseInput(profilePatchBody, request.body);
    try {
      ctx.users.updateProfile(user.id, patch, ctx.nowIso());
    } catch (error) {
      if (isUniqueViolation(error)) {
        throw new ProblemError("CONFLICT", "Another person of this organization has that mobile number.", {
          errors: [{ pointer: "/phone", detail: "is already used by another person" }],
        });
      }
      throw error;
    }
    const updated = ctx.users.find(organization.id, user.id);
    if (!updated) throw new ProblemError("NOT_FOUND", "The profile no longer exists.");
    return toProfile(updated);
  });
}
