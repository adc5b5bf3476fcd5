import type { FastifyInstance } from "fastify";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { Writable } from "node:stream";
import { ALBORZ, PASSWORD, hostHeader, testServer } from "../testing/harness.js";

describe("cross-origin calls", () => {
  let app: FastifyInstance;
  beforeEach(async () => {
    ({ app } = await testServer());
  });
  afterEach(() => app.close());

  it("answers a preflight for an authenticated JSON call from the desktop's page", async () => {
    const response = await app.inject({
      method: "OPTIONS",
      url: "/v1/me",
      headers: {
        ...hostHeader(ALBORZ),
        origin: "braxo://localhost",
        "access-control-request-method": "PATCH",
        "access-control-request-headers": "authorization, content-type, x-braxo-client",
      },
    });
    expect(response.statusCode).toBe(204);
    expect(response.headers).toMatchObject({
      "access-control-allow-origin": "*",
      "access-control-allow-methods": "GET, HEAD, POST, PUT, PATCH, DELETE",
      "access-control-allow-headers": "Authorization, Content-Type, Accept, X-Braxo-Client, Idempotency-Key",
    });
  });
});

describe("request log", () => {
  it("writes one JSON line per request with the client header and never a token", async () => {
    const lines: string[] = [];
    const stream = new Writable({
      write(chunk, _encoding, done) {
        lines.push(...String(chunk).trim().split("\n"));
        done();
      },
    });
    const { app } = await testServer({ logger: { level: "info", stream } });
    const login = await app.inject({
      method: "POST",
      url: "/v1/auth/login",
      headers: { ...hostHeader(ALBORZ), "x-braxo-client": "BraxoDesk/0.2.42 (macOS)" },
      payload: { email: "user1@alborz.localhost", password: PASSWORD },
    });
    const { accessToken, user } = login.json();
    await app.inject({ url: "/v1/me?x=1", headers: { ...hostHeader(ALBORZ), authorization: `Bearer ${accessToken}` } });
    await app.close();

    const requests = lines.map((line) => JSON.parse(line)).filter((entry) => entry.msg === "request");
    expect(requests).toEqual([
      expect.objectContaining({ method: "POST", path: "/v1/auth/login", status: 200, client: "BraxoDesk/0.2.42 (macOS)", user: null }),
      expect.objectContaining({ method: "GET", path: "/v1/me", status: 200, client: null, user: user.id }),
    ]);
    expect(lines.join("\n")).not.toContain(accessToken);
    expect(lines.join("\n")).not.toContain(PASSWORD);
  });
});
