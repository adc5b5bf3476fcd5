import type { FastifyInstance } from "fastify";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { FakeClock } from "../testing/fake-clock.js";
import { ALBORZ, ZAGROS, call, expectedProblem, signIn, testServer } from "../testing/harness.js";

let app: FastifyInstance;
let clock: FakeClock;

beforeEach(async () => {
  ({ app, clock } = await testServer());
});
afterEach(() => app.close());

const sessionRows = () => app.devserver.db.prepare("SELECT * FROM sessions ORDER BY rowid").all();

describe("POST /v1/auth/login", () => {
  it.each([
    { name: "the e-mail address", email: "admin@alborz.localhost", who: "admin@alborz.localhost" },
    { name: "the e-mail address in other case and with blanks", email: "  Admin@Alborz.LOCALHOST ", who: "admin@alborz.localhost" },
    { name: "the mobile number", email: "09120000001", who: "user1@alborz.localhost" },
  ])("signs in with $name", async ({ email, who }) => {
    const response = await call(app, "POST", ALBORZ, "/v1/auth/login", { body: { email, password: "braxo-demo" } });
    expect(response.statusCode).toBe(200);
    const body = response.json();
    expect(body).toEqual({
      accessToken: expect.stringMatching(/^[\w-]+\.[\w-]+\.[\w-]+$/),
      refreshToken: expect.stringMatching(/^[\w-]{43}$/),
      expiresIn: 900,
      user: expect.objectContaining({ email: who, organizationId: ALBORZ, mustChangePassword: false }),
    });
    const claims = JSON.parse(Buffer.from(body.accessToken.split(".")[1], "base64url").toString());
    expect(claims).toMatchObject({ sub: body.user.id, org: ALBORZ, exp: claims.iat + 900 });
    expect(claims.session_id).toBe((sessionRows()[0] as { id: string }).id);
  });

  it.each([
    { name: "a wrong password", domain: ALBORZ, email: "admin@alborz.localhost", password: "braxo-demo!" },
    { name: "an unknown address", domain: ALBORZ, email: "nobody@alborz.localhost", password: "braxo-demo" },
    { name: "an account of another organization", domain: ZAGROS, email: "admin@alborz.localhost", password: "braxo-demo" },
  ])("refuses $name with 401 UNAUTHENTICATED and starts no session", async ({ domain, email, password }) => {
    const response = await call(app, "POST", domain, "/v1/auth/login", { body: { email, password } });
    expect(response.statusCode).toBe(401);
    expect(response.json()).toEqual(
      expectedProblem("UNAUTHENTICATED", 401, "Authentication required", {
        detail: "The user name or password is not correct.",
        instance: "/v1/auth/login",
      }),
    );
    expect(sessionRows()).toEqual([]);
  });

  it("records the desktop's X-Braxo-Client header on the session and keeps it through a refresh", async () => {
    const identity = "BraxoDesk/0.2.42 (macOS)";
    const login = await call(app, "POST", ALBORZ, "/v1/auth/login", {
      body: { email: "user2@alborz.localhost", password: "braxo-demo" },
      headers: { "x-braxo-client": identity, "user-agent": "test-agent" },
    });
    // The refresh goes out without the header, as the client's refresh does.
    await call(app, "POST", ALBORZ, "/v1/auth/refresh", { body: { refreshToken: login.json().refreshToken } });
    await signIn(app, ALBORZ, "user3@alborz.localhost");
    expect(sessionRows()).toEqual([
      expect.objectContaining({ client: identity, user_agent: "test-agent", sign_in_method: "password" }),
      expect.objectContaining({ client: null }),
    ]);
  });
});

describe("POST /v1/auth/refresh", () => {
  it("replaces both tokens and refuses the old refresh token afterwards", async () => {
    const first = await signIn(app, ALBORZ, "user1@alborz.localhost");
    clock.advanceSeconds(60);
    const rotated = await call(app, "POST", ALBORZ, "/v1/auth/refresh", { body: { refreshToken: first.refreshToken } });
    expect(rotated.statusCode).toBe(200);
    const second = rotated.json();
    expect(second).toEqual({
      accessToken: expect.any(String),
      refreshToken: expect.any(String),
      expiresIn: 900,
      user: first.user,
    });
    expect(second.accessToken).not.toBe(first.accessToken);
    expect(second.refreshToken).not.toBe(first.refreshToken);

    const replay = await call(app, "POST", ALBORZ, "/v1/auth/refresh", { body: { refreshToken: first.refreshToken } });
    expect(replay.statusCode).toBe(401);
    expect(replay.json()).toEqual(
      expectedProblem("UNAUTHENTICATED", 401, "Authentication required", {
        detail: "The refresh token is not valid.",
        instance: "/v1/auth/refresh",
      }),
    );
    const me = await call(app, "GET", ALBORZ, "/v1/me", { token: second.accessToken });
    expect(me.statusCode).toBe(200);
    const next = await call(app, "POST", ALBORZ, "/v1/auth/refresh", { body: { refreshToken: second.refreshToken } });
    expect(next.statusCode).toBe(200);
  });

  it("answers an expired refresh token with 401 TOKEN_EXPIRED", async () => {
    const session = await signIn(app, ALBORZ, "user1@alborz.localhost");
    clock.advanceSeconds(30 * 24 * 3600);
    const response = await call(app, "POST", ALBORZ, "/v1/auth/refresh", { body: { refreshToken: session.refreshToken } });
    expect(response.json()).toEqual(
      expectedProblem("TOKEN_EXPIRED", 401, "Token expired", {
        detail: "The refresh token has expired.",
        instance: "/v1/auth/refresh",
      }),
    );
  });

  it("refuses a refresh token on another organization's origin", async () => {
    const session = await signIn(app, ALBORZ, "user1@alborz.localhost");
    const response = await call(app, "POST", ZAGROS, "/v1/auth/refresh", { body: { refreshToken: session.refreshToken } });
    expect(response.statusCode).toBe(401);
    expect(response.json().code).toBe("UNAUTHENTICATED");
  });

  it("leaves the session untouched when the body is not valid", async () => {
    await signIn(app, ALBORZ, "user1@alborz.localhost");
    const before = sessionRows();
    const response = await call(app, "POST", ALBORZ, "/v1/auth/refresh", { body: { refreshToken: 42 } });
    expect(response.json()).toEqual(
      expectedProblem("VALIDATION_FAILED", 400, "Validation failed", {
        detail: "The request body is not valid.",
        instance: "/v1/auth/refresh",
        errors: [{ pointer: "/refreshToken", detail: "is required and must be a string" }],
      }),
    );
    expect(sessionRows()).toEqual(before);
  });
});

describe("access tokens", () => {
  it("work until their lifetime ends, then get 401 TOKEN_EXPIRED", async () => {
    const session = await signIn(app, ALBORZ, "user1@alborz.localhost");
    clock.advanceSeconds(899);
    expect((await call(app, "GET", ALBORZ, "/v1/me", { token: session.accessToken })).statusCode).toBe(200);
    clock.advanceSeconds(1);
    const expired = await call(app, "GET", ALBORZ, "/v1/me", { token: session.accessToken });
    expect(expired.statusCode).toBe(401);
    expect(expired.headers["www-authenticate"]).toBe('Bearer realm="braxo", error="invalid_token"');
    expect(expired.json()).toEqual(
      expectedProblem("TOKEN_EXPIRED", 401, "Token expired", {
        detail: "The access token has expired.",
        instance: "/v1/me",
      }),
    );
  });

  it("follow the configured lifetime", async () => {
    await app.close();
    ({ app, clock } = await testServer({ settings: { accessTokenTtlSeconds: 5 } }));
    const session = await signIn(app, ALBORZ, "user1@alborz.localhost");
    expect(session.expiresIn).toBe(5);
    clock.advanceSeconds(5);
    expect((await call(app, "GET", ALBORZ, "/v1/me", { token: session.accessToken })).json().code).toBe("TOKEN_EXPIRED");
  });

  it.each([
    { name: "no token at all", token: undefined, detail: "A bearer access token is required.", challenge: 'Bearer realm="braxo"' },
    { name: "a token with a forged signature", token: "forged", detail: "The access token is not valid.", challenge: 'Bearer realm="braxo", error="invalid_token"' },
    { name: "a token of another organization", token: "zagros", detail: "The access token belongs to another organization.", challenge: 'Bearer realm="braxo", error="invalid_token"' },
  ])("are required: $name gets 401 UNAUTHENTICATED", async ({ token, detail, challenge }) => {
    const alborz = await signIn(app, ALBORZ, "user1@alborz.localhost");
    const zagros = await signIn(app, ZAGROS, "user1@zagros.localhost");
    const [header, payload] = alborz.accessToken.split(".");
    const sent =
      token === "forged" ? `${header}.${payload}.${"A".repeat(43)}` : token === "zagros" ? zagros.accessToken : undefined;
    const response = await call(app, "GET", ALBORZ, "/v1/me", sent ? { token: sent } : {});
    expect(response.statusCode).toBe(401);
    expect(response.headers["www-authenticate"]).toBe(challenge);
    expect(response.json()).toEqual(
      expectedProblem("UNAUTHENTICATED", 401, "Authentication required", { detail, instance: "/v1/me" }),
    );
  });
});

describe("POST /v1/auth/logout", () => {
  it("ends the session: its access and refresh tokens get 401 SESSION_REVOKED", async () => {
    const session = await signIn(app, ALBORZ, "user1@alborz.localhost");
    const other = await signIn(app, ALBORZ, "user1@alborz.localhost");
    const logout = await call(app, "POST", ALBORZ, "/v1/auth/logout", {
      token: session.accessToken,
      headers: { "content-type": "application/json" },
    });
    expect(logout.statusCode).toBe(204);

    const me = await call(app, "GET", ALBORZ, "/v1/me", { token: session.accessToken });
    expect(me.json()).toEqual(
      expectedProblem("SESSION_REVOKED", 401, "Session revoked", {
        detail: "The session of this access token has ended.",
        instance: "/v1/me",
      }),
    );
    const refresh = await call(app, "POST", ALBORZ, "/v1/auth/refresh", { body: { refreshToken: session.refreshToken } });
    expect(refresh.json()).toEqual(
      expectedProblem("SESSION_REVOKED", 401, "Session revoked", {
        detail: "The session of this refresh token has ended.",
        instance: "/v1/auth/refresh",
      }),
    );
    // Another session of the same person is not touched.
    expect((await call(app, "GET", ALBORZ, "/v1/me", { token: other.accessToken })).statusCode).toBe(200);
  });
});

describe("POST /v1/auth/change-password", () => {
  const change = (token: string, body: unknown) =>
    call(app, "POST", ALBORZ, "/v1/auth/change-password", { token, body });

  it.each([
    {
      name: "a wrong current password",
      body: { currentPassword: "not-it", newPassword: "a-new-password" },
      expected: expectedProblem("VALIDATION_FAILED", 400, "Validation failed", {
        detail: "The request body is not valid.",
        instance: "/v1/auth/change-password",
        errors: [{ pointer: "/currentPassword", detail: "is not the current password" }],
      }),
    },
    {
      name: "a new password of 7 characters",
      body: { currentPassword: "braxo-demo", newPassword: "1234567" },
      expected: expectedProblem("VALIDATION_FAILED", 400, "Validation failed", {
        detail: "The request body is not valid.",
        instance: "/v1/auth/change-password",
        errors: [{ pointer: "/newPassword", detail: "must be at least 8 characters" }],
      }),
    },
    {
      name: "a new password of 201 characters",
      body: { currentPassword: "braxo-demo", newPassword: "x".repeat(201) },
      expected: expectedProblem("VALIDATION_FAILED", 400, "Validation failed", {
        detail: "The request body is not valid.",
        instance: "/v1/auth/change-password",
        errors: [{ pointer: "/newPassword", detail: "must be at most 200 characters" }],
      }),
    },
    {
      name: "the same password again",
      body: { currentPassword: "braxo-demo", newPassword: "braxo-demo" },
      expected: expectedProblem("UNPROCESSABLE", 422, "Unprocessable request", {
        detail: "The new password must differ from the current one.",
        instance: "/v1/auth/change-password",
      }),
    },
  ])("refuses $name and keeps the old password", async ({ body, expected }) => {
    const session = await signIn(app, ALBORZ, "user1@alborz.localhost");
    const response = await change(session.accessToken, body);
    expect(response.statusCode).toBe(expected.status);
    expect(response.json()).toEqual(expected);
    await expect(signIn(app, ALBORZ, "user1@alborz.localhost", "braxo-demo")).resolves.toBeTruthy();
  });

  it("replaces the password and lifts a required change", async () => {
    const session = await signIn(app, ALBORZ, "user1@alborz.localhost");
    app.devserver.db.prepare("UPDATE users SET must_change_password = 1 WHERE id = ?").run(session.user.id);

    const blocked = await call(app, "PATCH", ALBORZ, "/v1/me", { token: session.accessToken, body: { unit: "فروش" } });
    expect(blocked.statusCode).toBe(403);
    expect(blocked.json()).toEqual(
      expectedProblem("PASSWORD_CHANGE_REQUIRED", 403, "Password change required", {
        detail: "The password must be changed before anything else.",
        instance: "/v1/me",
      }),
    );
    const profile = await call(app, "GET", ALBORZ, "/v1/me", { token: session.accessToken });
    expect(profile.json().mustChangePassword).toBe(true);

    const changed = await change(session.accessToken, { currentPassword: "braxo-demo", newPassword: "a-new-password" });
    expect(changed.statusCode).toBe(204);
    await expect(signIn(app, ALBORZ, "user1@alborz.localhost", "braxo-demo")).rejects.toThrow("sign-in of");
    const again = await signIn(app, ALBORZ, "user1@alborz.localhost", "a-new-password");
    expect(again.user.mustChangePassword).toBe(false);
    const patched = await call(app, "PATCH", ALBORZ, "/v1/me", { token: session.accessToken, body: { unit: "فروش" } });
    expect(patched.statusCode).toBe(200);
  });
});
