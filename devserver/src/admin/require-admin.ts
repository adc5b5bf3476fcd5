import type { FastifyRequest } from "fastify";
import { requireSignedIn, signedIn } from "../auth/authenticate.js";
import { ProblemError } from "../problems/problem-error.js";

/**
 * Route guard: a signed-in administrator. The role comes from the person's row, read on every
 * request, so a demotion takes effect at once and never waits for a token to expire.
 */
export async function requireAdmin(request: FastifyRequest): Promise<void> {
  await requireSignedIn(request);
  if (signedIn(request).user.role !== "admin") {
    throw new ProblemError("FORBIDDEN", "Only an administrator of this organization may do this.");
  }
}
