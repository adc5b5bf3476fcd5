import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { FastifyInstance } from "fastify";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { expectedProblem, testServer } from "../testing/harness.js";

const SIGNATURE = "untrusted comment: signature from minisign secret key\nRUQf...\ntrusted comment: timestamp:1\nabc\n";

let dir: string;
let app: FastifyInstance;

beforeEach(async () => {
  dir = mkdtempSync(join(tmpdir(), "devserver-updates-test-"));
  ({ app } = await testServer({ settings: { updatesDir: dir } }));
});
afterEach(async () => {
  await app.close();
  rmSync(dir, { recursive: true, force: true });
});

const getManifest = () => app.inject({ url: "/downloads/updater-latest.json", headers: { host: "localhost:8788" } });

describe("update manifest", () => {
  it("answers 204 while nothing is published", async () => {
    const response = await getManifest();
    expect(response.statusCode).toBe(204);
    expect(response.body).toBe("");
  });

  it("answers 204 when no updates folder is configured", async () => {
    await app.close();
    ({ app } = await testServer());
    expect((await getManifest()).statusCode).toBe(204);
  });

  it("completes bare archive names into URLs of this origin and fills signatures from .minisig files", async () => {
    writeFileSync(join(dir, "BraxoDesk_0.2.43_aarch64.app.tar.gz"), "archive bytes");
    writeFileSync(join(dir, "BraxoDesk_0.2.43_aarch64.app.tar.gz.minisig"), SIGNATURE);
    writeFileSync(
      join(dir, "manifest.json"),
      JSON.stringify({
        version: "0.2.43",
        notes: "رفع اشکال",
        pub_date: "2026-08-01T10:00:00.000Z",
        platforms: {
          "darwin-aarch64": { url: "BraxoDesk_0.2.43_aarch64.app.tar.gz" },
          "darwin-x86_64": { url: "https://elsewhere.example/x.tar.gz", signature: "kept" },
        },
      }),
    );
    const response = await getManifest();
    expect(response.statusCode).toBe(200);
    expect(response.json()).toEqual({
      version: "0.2.43",
      notes: "رفع اشکال",
      pub_date: "2026-08-01T10:00:00.000Z",
      platforms: {
        "darwin-aarch64": {
          url: "http://localhost:8788/downloads/BraxoDesk_0.2.43_aarch64.app.tar.gz",
          signature: SIGNATURE,
        },
        "darwin-x86_64": { url: "https://elsewhere.example/x.tar.gz", signature: "kept" },
      },
    });

    const archive = await app.inject({ url: "/downloads/BraxoDesk_0.2.43_aarch64.app.tar.gz" });
    expect(archive.statusCode).toBe(200);
    expect(archive.headers["content-type"]).toBe("application/octet-stream");
    expect(archive.body).toBe("archive bytes");
  });

  it("serves an entry without signature as it is, for the updater's error tests", async () => {
    writeFileSync(join(dir, "manifest.json"), JSON.stringify({ version: "9.0.0", platforms: { "darwin-aarch64": { url: "missing.tar.gz" } } }));
    expect((await getManifest()).json().platforms["darwin-aarch64"]).toEqual({ url: "http://localhost:8788/downloads/missing.tar.gz" });
  });

  it("answers 500 with a problem body when manifest.json is broken", async () => {
    writeFileSync(join(dir, "manifest.json"), "{ not json");
    const response = await getManifest();
    expect(response.json()).toEqual(
      expectedProblem("INTERNAL_ERROR", 500, "Internal server error", {
        detail: "The update manifest is not usable.",
        instance: "/downloads/updater-latest.json",
      }),
    );
  });

  it.each([
    { name: "a path outside the folder", url: "/downloads/..%2F..%2Fetc%2Fpasswd" },
    { name: "a dot file", url: "/downloads/.secret" },
    { name: "a folder", url: "/downloads/sub" },
    { name: "a file that is not there", url: "/downloads/none.tar.gz" },
  ])("answers 404 for $name", async ({ url }) => {
    writeFileSync(join(dir, ".secret"), "x");
    mkdirSync(join(dir, "sub"));
    const response = await app.inject({ url });
    expect(response.statusCode).toBe(404);
    expect(response.json().code).toBe("NOT_FOUND");
  });
});
