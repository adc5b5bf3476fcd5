import { randomInt } from "node:crypto";
import type { FastifyInstance } from "fastify";
import { clientInfo } from "../http/client-info.js";
import { ProblemError } from "../problems/problem-error.js";
import { parseInput } from "../problems/parse.js";
import { requireOrganization } from "../tenancy/plugin.js";
import { isoTimestamp } from "../util/clock.js";
import { OneTimeCodeRepository } from "./one-time-codes.js";
import { otpSendBody, otpVerifyBody } from "./schemas.js";
import { digest } from "./secrets.js";
import { startSession } from "./session-tokens.js";

const codeDigest = (organizationId: string, phone: string, code: string) => digest(`${organizationId}\n${phone}\n${code}`);

/**
 * Sign-in with a one-time code. There is no SMS gateway here: the code is printed on the
 * devserver's console for the person running it.
 */
export async function otpRoutes(app: FastifyInstance): Promise<void> {
  const ctx = app.devserver;
  const codes = new OneTimeCodeRepository(ctx.db);

  app.post("/v1/auth/otp/send", async (request) => {
    const organization = requireOrganization(request);
    const { phone } = parseInput(otpSendBody, request.body);
    const expiresAt = isoTimestamp(ctx.clock.now() + ctx.settings.oneTimeCodeTtlSeconds * 1000);
    // The answer is the same whether or not the number belongs to someone, so it reveals nobody.
    if (ctx.users.findByPhone(organization.id, phone)) {
      const code = ctx.settings.oneTimeCodeFixed ?? String(randomInt(0, 100000)).padStart(5, "0");
      codes.put(organization.id, phone, codeDigest(organization.id, phone, code), expiresAt);
      ctx.announce(`one-time code for ${phone} at ${organization.id}: ${code} (valid until ${expiresAt})`);
    } else {
      ctx.announce(`one-time code not sent: nobody at ${organization.id} has the mobile number ${phone}`);
    }
    return { expiresAt };
  });

  app.post("/v1/auth/otp/verify", async (request) => {
    const organization = requireOrganization(request);
    const { phone, code } = parseInput(otpVerifyBody, request.body);
    const result = codes.check(organization.id, phone, codeDigest(organization.id, phone, code), ctx.nowIso());
    const user = result === "accepted" ? ctx.users.findByPhone(organization.id, phone) : undefined;
    if (!user) throw new ProblemError("UNAUTHENTICATED", "The one-time code is not valid or has expired.");
    return startSession(ctx, user, "otp", clientInfo(request));
  });
}
