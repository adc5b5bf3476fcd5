import type { FastifyInstance } from "fastify";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { FakeClock } from "../testing/fake-clock.js";
import { ALBORZ, ZAGROS, call, expectedProblem, hostHeader, testServer } from "../testing/harness.js";

let app: FastifyInstance;
let clock: FakeClock;

beforeEach(async () => {
  ({ app, clock } = await testServer());
});
afterEach(() => app.close());

async function startSignIn(): Promise<string> {
  const response = await call(app, "GET", ALBORZ, "/v1/auth/google/url?redirectTo=/panel");
  expect(response.statusCode).toBe(200);
  const url = new URL(response.json().url);
  expect(`${url.origin}${url.pathname}`).toBe("http://alborz.localhost:8787/dev/identity-provider");
  return url.searchParams.get("state") ?? "";
}

function choose(form: Record<string, string>) {
  return app.inject({
    method: "POST",
    url: "/dev/identity-provider",
    headers: { ...hostHeader(ALBORZ), "content-type": "application/x-www-form-urlencoded" },
    payload: new URLSearchParams(form).toString(),
  });
}

const userId = (email: string) => app.devserver.users.findByEmail(ALBORZ, email)?.id ?? "";

describe("identity-provider sign-in", () => {
  it("returns to the sign-in page with code and state, which sign in once", async () => {
    const state = await startSignIn();
    const page = await app.inject({ url: `/dev/identity-provider?state=${state}`, headers: hostHeader(ALBORZ) });
    expect(page.statusCode).toBe(200);
    expect(page.body).toContain("علی رضایی");

    const chosen = await choose({ state, userId: userId("user1@alborz.localhost") });
    expect(chosen.statusCode).toBe(303);
    const back = new URL(chosen.headers.location as string);
    expect(`${back.origin}${back.pathname}`).toBe("http://alborz.localhost:8787/auth/login/psw");
    expect(back.searchParams.get("state")).toBe(state);
    const code = back.searchParams.get("code");

    const callback = await call(app, "POST", ALBORZ, "/v1/auth/google/callback", { body: { code, state } });
    expect(callback.statusCode).toBe(200);
    expect(callback.json().user.email).toBe("user1@alborz.localhost");

    const replay = await call(app, "POST", ALBORZ, "/v1/auth/google/callback", { body: { code, state } });
    expect(replay.json()).toEqual(
      expectedProblem("UNAUTHENTICATED", 401, "Authentication required", {
        detail: "The identity provider's answer is not valid or was already used.",
        instance: "/v1/auth/google/callback",
      }),
    );
  });

  it("returns error and error_description when the person cancels", async () => {
    const state = await startSignIn();
    const cancelled = await choose({ state, cancel: "1" });
    const back = new URL(cancelled.headers.location as string);
    expect(back.searchParams.get("error")).toBe("access_denied");
    expect(back.searchParams.get("error_description")).toBe("ورود با گوگل لغو شد.");
  });

  it.each([
    { name: "a wrong code", tamper: (code: string, state: string) => ({ code: `${code}x`, state, domain: ALBORZ }) },
    { name: "another state", tamper: (code: string) => ({ code, state: "not-the-state", domain: ALBORZ }) },
    { name: "another organization", tamper: (code: string, state: string) => ({ code, state, domain: ZAGROS }) },
  ])("refuses $name at the callback", async ({ tamper }) => {
    const state = await startSignIn();
    const chosen = await choose({ state, userId: userId("user1@alborz.localhost") });
    const code = new URL(chosen.headers.location as string).searchParams.get("code") ?? "";
    const sent = tamper(code, state);
    const response = await call(app, "POST", sent.domain, "/v1/auth/google/callback", { body: { code: sent.code, state: sent.state } });
    expect(response.statusCode).toBe(401);
    expect(response.json().code).toBe("UNAUTHENTICATED");
  });

  it("lets a sign-in attempt lapse after ten minutes", async () => {
    const state = await startSignIn();
    clock.advanceSeconds(600);
    const page = await app.inject({ url: `/dev/identity-provider?state=${state}`, headers: hostHeader(ALBORZ) });
    expect(page.json()).toEqual(
      expectedProblem("GONE", 410, "Gone", {
        detail: "This sign-in attempt has expired or was already used.",
        instance: "/dev/identity-provider",
      }),
    );
  });

  it.each([
    { name: "an absolute URL", redirectTo: "https://evil.example/panel" },
    { name: "a protocol-relative URL", redirectTo: "//evil.example/panel" },
    { name: "nothing", redirectTo: undefined },
  ])("refuses $name as redirectTo", async ({ redirectTo }) => {
    const query = redirectTo === undefined ? "" : `?redirectTo=${encodeURIComponent(redirectTo)}`;
    const response = await call(app, "GET", ALBORZ, `/v1/auth/google/url${query}`);
    expect(response.statusCode).toBe(400);
    expect(response.json().errors).toEqual([
      {
        pointer: "/redirectTo",
        detail: redirectTo === undefined ? "is required and must be a string" : "must be a path of this site starting with a single /",
      },
    ]);
  });
});
