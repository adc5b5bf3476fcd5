import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { ALBORZ, hostHeader, testServer } from "../testing/harness.js";

const INDEX = "<!doctype html><title>BraxoDesk</title>";

describe("the browser environment's page", () => {
  let dist: string;
  let app: FastifyInstance;

  beforeAll(async () => {
    dist = mkdtempSync(join(tmpdir(), "devserver-web-test-"));
    mkdirSync(join(dist, "assets"));
    writeFileSync(join(dist, "index.html"), INDEX);
    writeFileSync(join(dist, "assets", "app.js"), "console.log(1)");
    writeFileSync(join(dist, ".env"), "SECRET=1");
    ({ app } = await testServer({ settings: { webDist: dist } }));
  });
  afterAll(async () => {
    await app.close();
    rmSync(dist, { recursive: true, force: true });
  });

  const get = (url: string, host = hostHeader(ALBORZ)) => app.inject({ url, headers: host });

  it.each(["/", "/auth/login/psw", "/panel/chat/1234"])("serves index.html for the client route %s with its policy", async (url) => {
    const response = await get(url);
    expect(response.statusCode).toBe(200);
    expect(response.body).toBe(INDEX);
    expect(response.headers["content-security-policy"]).toBe(
      "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: https:; " +
        "font-src 'self' data:; media-src 'self' blob:; worker-src 'self' blob:; " +
        "connect-src 'self' https://alborz.localhost:8788 wss://alborz.localhost:8788 https://localhost:8788 ws://127.0.0.1:7880 http://127.0.0.1:7880; " +
        "object-src 'none'; base-uri 'self'; form-action 'self'; frame-ancestors 'none'",
    );
  });

  it("serves the build's files", async () => {
    const response = await get("/assets/app.js");
    expect(response.statusCode).toBe(200);
    expect(response.body).toBe("console.log(1)");
  });

  it.each(["/.env", "/assets/missing.js", "/assets/..%2f..%2f..%2fetc%2fpasswd.txt", "/v1/unknown", "/api/unknown"])(
    "answers %s with a 404 problem body",
    async (url) => {
      const response = await get(url);
      expect(response.statusCode).toBe(404);
      expect(response.json().code).toBe("NOT_FOUND");
    },
  );

  it("lists the organizations on the directory's own host instead", async () => {
    const response = await get("/", { host: "127.0.0.1:8787" });
    expect(response.statusCode).toBe(200);
    expect(response.body).toContain('<a href="https://alborz.localhost:8788/">آلبرز</a>');
    expect(response.body).toContain('<a href="https://zagros.localhost:8788/">زاگرس</a>');
  });

  it("says so when there is no web build", async () => {
    const bare = (await testServer({ settings: { webDist: join(dist, "nowhere") } })).app;
    const response = await bare.inject({ url: "/panel", headers: hostHeader(ALBORZ) });
    expect(response.statusCode).toBe(200);
    expect(response.body).toContain("<h1>The web build is missing</h1>");
    await bare.close();
  });
});
