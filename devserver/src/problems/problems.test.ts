import type { FastifyInstance, InjectOptions } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { ALBORZ, expectedProblem, hostHeader, testServer } from "../testing/harness.js";

describe("problem-details answers", () => {
  let app: FastifyInstance;

  beforeAll(async () => {
    ({ app } = await testServer({ bodyLimitBytes: 2048 }));
    app.get("/v1/test/explode", async () => {
      throw new Error("database password is hunter2");
    });
  });
  afterAll(() => app.close());

  const cases = [
    {
      name: "unknown route on a tenant",
      request: { method: "GET", url: "/v1/no-such-thing?x=1" },
      expected: expectedProblem("NOT_FOUND", 404, "Not found", {
        detail: "No resource at GET /v1/no-such-thing.",
        instance: "/v1/no-such-thing",
      }),
    },
    {
      name: "broken JSON",
      request: { method: "POST", url: "/v1/auth/login", headers: { "content-type": "application/json" }, payload: '{"email":' },
      expected: expectedProblem("MALFORMED_REQUEST", 400, "Malformed request", {
        detail: "The body is not valid JSON.",
        instance: "/v1/auth/login",
      }),
    },
    {
      name: "a body of an unsupported type",
      request: { method: "POST", url: "/v1/auth/login", headers: { "content-type": "text/csv" }, payload: "a,b" },
      expected: expectedProblem("MALFORMED_REQUEST", 400, "Malformed request", {
        detail: "This content type is not accepted here.",
        instance: "/v1/auth/login",
      }),
    },
    {
      name: "a body over the size limit",
      request: {
        method: "POST",
        url: "/v1/auth/login",
        headers: { "content-type": "application/json" },
        payload: JSON.stringify({ email: "x".repeat(4096), password: "p" }),
      },
      expected: expectedProblem("PAYLOAD_TOO_LARGE", 413, "Payload too large", {
        detail: "The body is larger than this server accepts.",
        instance: "/v1/auth/login",
      }),
    },
    {
      name: "a fault inside a handler, without leaking its message",
      request: { method: "GET", url: "/v1/test/explode" },
      expected: expectedProblem("INTERNAL_ERROR", 500, "Internal server error", { instance: "/v1/test/explode" }),
    },
    {
      name: "a field that fails validation",
      request: {
        method: "POST",
        url: "/v1/auth/login",
        headers: { "content-type": "application/json" },
        payload: JSON.stringify({ email: "", extra: 1 }),
      },
      expected: expectedProblem("VALIDATION_FAILED", 400, "Validation failed", {
        detail: "The request body is not valid.",
        instance: "/v1/auth/login",
        errors: [
          { pointer: "/email", detail: "must not be empty" },
          { pointer: "/password", detail: "is required and must be a string" },
          { pointer: "/extra", detail: "is not a known field" },
        ],
      }),
    },
    {
      name: "a JSON body that is not an object",
      request: { method: "POST", url: "/v1/auth/login", headers: { "content-type": "application/json" }, payload: "[1]" },
      expected: expectedProblem("VALIDATION_FAILED", 400, "Validation failed", {
        detail: "The request body is not valid.",
        instance: "/v1/auth/login",
        errors: [{ pointer: "", detail: "must be a JSON object" }],
      }),
    },
    {
      name: "the workspace API asked on the directory's own host",
      request: { method: "GET", url: "/v1/me", headers: { host: "127.0.0.1:8787" } },
      expected: expectedProblem("NOT_FOUND", 404, "Not found", {
        detail: "No organization is served at 127.0.0.1.",
        instance: "/v1/me",
      }),
    },
  ] as const;

  it.each(cases)("answers $name with its problem body", async ({ request, expected }) => {
    const sent: InjectOptions = request;
    const response = await app.inject({ ...sent, headers: { ...hostHeader(ALBORZ), ...sent.headers } });
    expect(response.statusCode).toBe(expected.status);
    expect(response.headers["content-type"]).toBe("application/problem+json; charset=utf-8");
    const body = response.json();
    expect(body).toEqual(expected);
    expect(body.requestId).toBe(response.headers["x-request-id"]);
    expect(response.body).not.toContain("hunter2");
  });
});
