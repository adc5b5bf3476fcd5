import type { FastifyInstance } from "fastify";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { FakeClock } from "../testing/fake-clock.js";
import { ALBORZ, call, expectedProblem, testServer } from "../testing/harness.js";

let app: FastifyInstance;
let clock: FakeClock;
let announced: string[];

beforeEach(async () => {
  ({ app, clock, announced } = await testServer());
});
afterEach(() => app.close());

const send = (phone: unknown) => call(app, "POST", ALBORZ, "/v1/auth/otp/send", { body: { phone } });
const verify = (phone: unknown, code: unknown) => call(app, "POST", ALBORZ, "/v1/auth/otp/verify", { body: { phone, code } });

/** The code as printed on the devserver's console. */
function printedCode(): string {
  const line = announced.at(-1) ?? "";
  const match = /^one-time code for \d+ at alborz\.localhost: (\d{5}) \(valid until .+\)$/.exec(line);
  if (!match?.[1]) throw new Error(`no code printed: ${line}`);
  return match[1];
}

const refused = expectedProblem("UNAUTHENTICATED", 401, "Authentication required", {
  detail: "The one-time code is not valid or has expired.",
  instance: "/v1/auth/otp/verify",
});

describe("one-time code sign-in", () => {
  it("prints the code on the console and signs in with it once", async () => {
    const sent = await send("09120000002");
    expect(sent.statusCode).toBe(200);
    expect(sent.json()).toEqual({ expiresAt: "2026-08-01T10:02:00.000Z" });
    const code = printedCode();

    const signedIn = await verify("09120000002", code);
    expect(signedIn.statusCode).toBe(200);
    expect(signedIn.json().user.email).toBe("user2@alborz.localhost");
    expect(app.devserver.db.prepare("SELECT sign_in_method FROM sessions").get()).toEqual({ sign_in_method: "otp" });

    expect((await verify("09120000002", code)).json()).toEqual(refused);
  });

  it("answers an unknown number like a known one but sends no code", async () => {
    const sent = await send("09129999999");
    expect(sent.json()).toEqual({ expiresAt: "2026-08-01T10:02:00.000Z" });
    expect(announced.at(-1)).toBe(
      "one-time code not sent: nobody at alborz.localhost has the mobile number 09129999999",
    );
    expect((await verify("09129999999", "00000")).json()).toEqual(refused);
  });

  it("refuses the code once it has expired", async () => {
    await send("09120000001");
    const code = printedCode();
    clock.advanceSeconds(120);
    expect((await verify("09120000001", code)).json()).toEqual(refused);
  });

  it("throws the code away after five wrong guesses", async () => {
    await send("09120000001");
    const code = printedCode();
    const wrong = code === "11111" ? "22222" : "11111";
    for (let attempt = 0; attempt < 5; attempt += 1) {
      expect((await verify("09120000001", wrong)).statusCode).toBe(401);
    }
    expect((await verify("09120000001", code)).json()).toEqual(refused);
  });

  it("uses the fixed code when one is configured", async () => {
    await app.close();
    ({ app, clock, announced } = await testServer({ settings: { oneTimeCodeFixed: "24680" } }));
    await send("09120000003");
    expect(printedCode()).toBe("24680");
    expect((await verify("09120000003", "24680")).statusCode).toBe(200);
  });

  it.each([
    { name: "a number without the leading 09", call: () => send("9120000001"), pointer: "/phone", detail: "must be a mobile number such as 09123456789" },
    { name: "a number given as a JSON number", call: () => send(9120000001), pointer: "/phone", detail: "is required and must be a string" },
    { name: "a four-digit code", call: () => verify("09120000001", "1234"), pointer: "/code", detail: "must be exactly 5 digits" },
    { name: "a code with a letter", call: () => verify("09120000001", "1234a"), pointer: "/code", detail: "must be exactly 5 digits" },
  ])("answers $name with 400 VALIDATION_FAILED", async ({ call: run, pointer, detail }) => {
    const response = await run();
    expect(response.statusCode).toBe(400);
    expect(response.json().errors).toEqual([{ pointer, detail }]);
    expect(app.devserver.db.prepare("SELECT count(*) AS n FROM one_time_codes").get()).toEqual({ n: 0 });
  });
});
