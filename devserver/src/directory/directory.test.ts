import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { expectedProblem, testServer } from "../testing/harness.js";

describe("GET /api/runtime-config", () => {
  let app: FastifyInstance;
  beforeAll(async () => {
    ({ app } = await testServer());
  });
  afterAll(() => app.close());

  const lookup = (query: string, host = "127.0.0.1:8787") =>
    app.inject({ url: `/api/runtime-config${query}`, headers: { host, accept: "application/json" } });

  it.each([
    { name: "its domain", query: "?domain=alborz.localhost", id: "alborz.localhost", title: "آلبرز" },
    { name: "its domain in upper case with a trailing dot", query: "?domain=Zagros.LOCALHOST.", id: "zagros.localhost", title: "زاگرس" },
  ])("turns $name into the organization's runtime configuration", async ({ query, id, title }) => {
    const response = await lookup(query);
    expect(response.statusCode).toBe(200);
    expect(response.headers["cache-control"]).toBe("no-store");
    expect(response.json()).toEqual({
      apiBaseUrl: `https://${id}:8788`,
      chatApiUrl: `https://${id}:8788`,
      chatWsUrl: `wss://${id}:8788`,
      appEnvTitle: title,
      desktopDownloadUrl: `https://${id}:8788/download`,
    });
  });

  it("answers on a tenant's host too", async () => {
    expect((await lookup("?domain=alborz.localhost", "zagros.localhost:8787")).statusCode).toBe(200);
  });

  it.each([
    {
      name: "an unknown domain",
      query: "?domain=elburz.localhost",
      expected: expectedProblem("NOT_FOUND", 404, "Not found", {
        detail: "No organization is registered for the domain elburz.localhost.",
        instance: "/api/runtime-config",
      }),
    },
    {
      name: "no domain",
      query: "",
      expected: expectedProblem("VALIDATION_FAILED", 400, "Validation failed", {
        detail: "The query is not valid.",
        instance: "/api/runtime-config",
        errors: [{ pointer: "/domain", detail: "is required" }],
      }),
    },
    {
      name: "something that is no domain",
      query: `?domain=${encodeURIComponent("alborz.localhost/../x")}`,
      expected: expectedProblem("VALIDATION_FAILED", 400, "Validation failed", {
        detail: "The query is not valid.",
        instance: "/api/runtime-config",
        errors: [{ pointer: "/domain", detail: "must be a tenant domain such as alborz.localhost" }],
      }),
    },
  ])("answers $name with a problem body", async ({ query, expected }) => {
    const response = await lookup(query);
    expect(response.statusCode).toBe(expected.status);
    expect(response.json()).toEqual(expected);
  });

  it("lets a page of another origin read the answer", async () => {
    const response = await app.inject({
      url: "/api/runtime-config?domain=alborz.localhost",
      headers: { host: "localhost:8788", origin: "braxo://app" },
    });
    expect(response.headers["access-control-allow-origin"]).toBe("*");
  });
});
