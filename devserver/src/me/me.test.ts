import type { FastifyInstance } from "fastify";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { AuthResponse } from "../auth/session-tokens.js";
import { ALBORZ, call, expectedProblem, signIn, testServer } from "../testing/harness.js";

let app: FastifyInstance;
let session: AuthResponse;

beforeEach(async () => {
  ({ app } = await testServer());
  session = await signIn(app, ALBORZ, "user1@alborz.localhost");
});
afterEach(() => app.close());

const patch = (body: unknown) => call(app, "PATCH", ALBORZ, "/v1/me", { token: session.accessToken, body });
const profile = async () => (await call(app, "GET", ALBORZ, "/v1/me", { token: session.accessToken })).json();

describe("GET /v1/me", () => {
  it("answers the signed-in person's profile", async () => {
    expect(await profile()).toEqual({
      id: session.user.id,
      organizationId: ALBORZ,
      email: "user1@alborz.localhost",
      fullName: "علی رضایی",
      avatarUrl: null,
      phone: "09120000001",
      unit: null,
      role: "user",
      theme: null,
      mustChangePassword: false,
      createdAt: "2026-08-01T10:00:00.000Z",
      updatedAt: "2026-08-01T10:00:00.000Z",
    });
  });
});

describe("PATCH /v1/me", () => {
  it("changes the given fields only and answers the new profile", async () => {
    const response = await patch({ fullName: "  علی رضایی‌نژاد ", unit: "پشتیبانی", theme: "dark" });
    expect(response.statusCode).toBe(200);
    expect(response.json()).toMatchObject({
      fullName: "علی رضایی‌نژاد",
      unit: "پشتیبانی",
      theme: "dark",
      phone: "09120000001",
    });
    expect(await profile()).toEqual(response.json());
  });

  it("reads empty values as none", async () => {
    await patch({ unit: "پشتیبانی", avatarUrl: "https://cdn.example/a.png" });
    const response = await patch({ unit: "", avatarUrl: "", phone: "" });
    expect(response.json()).toMatchObject({ unit: null, avatarUrl: null, phone: null });
  });

  it.each([
    { name: "an unknown field", body: { email: "me@else.where" }, errors: [{ pointer: "/email", detail: "is not a known field" }] },
    { name: "a malformed mobile number", body: { phone: "0912" }, errors: [{ pointer: "/phone", detail: "must be a mobile number such as 09123456789" }] },
    { name: "an avatar that is not a web URL", body: { avatarUrl: "javascript:alert(1)" }, errors: [{ pointer: "/avatarUrl", detail: "must be an http or https URL" }] },
    { name: "an unknown theme", body: { theme: "blue" }, errors: [{ pointer: "/theme", detail: 'must be "dark", "light" or null' }] },
    { name: "a name of 201 characters", body: { fullName: "ن".repeat(201) }, errors: [{ pointer: "/fullName", detail: "must be at most 200 characters" }] },
  ])("refuses $name and changes nothing", async ({ body, errors }) => {
    const before = await profile();
    const response = await patch(body);
    expect(response.json()).toEqual(
      expectedProblem("VALIDATION_FAILED", 400, "Validation failed", {
        detail: "The request body is not valid.",
        instance: "/v1/me",
        errors,
      }),
    );
    expect(await profile()).toEqual(before);
  });

  it("answers 409 CONFLICT for a mobile number someone else has", async () => {
    const response = await patch({ phone: "09120000002" });
    expect(response.json()).toEqual(
      expectedProblem("CONFLICT", 409, "Conflict", {
        detail: "Another person of this organization has that mobile number.",
        instance: "/v1/me",
        errors: [{ pointer: "/phone", detail: "is already used by another person" }],
      }),
    );
  });
});
