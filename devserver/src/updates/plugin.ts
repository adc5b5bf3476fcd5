import { createReadStream, existsSync, statSync } from "node:fs";
import { join } from "node:path";
import type { FastifyInstance, FastifyRequest } from "fastify";
import { ProblemError } from "../problems/problem-error.js";
import { escapeHtml } from "../util/html.js";
import { ARCHIVE_NAME, loadManifest } from "./manifest.js";

export const MANIFEST_PATH = "/downloads/updater-latest.json";

const originOf = (request: FastifyRequest) => `${request.protocol}://${request.host}`;

/** The desktop updater's manifest, the archives it points at, and the download page. */
export async function updatesRoutes(app: FastifyInstance): Promise<void> {
  const { updatesDir } = app.devserver.settings;

  app.get(MANIFEST_PATH, async (request, reply) => {
    const load = loadManifest(updatesDir, originOf(request));
    if (load.kind === "none") return reply.code(204).send();
    if (load.kind === "invalid") {
      request.log.error({ reason: load.reason }, "update manifest unusable");
      throw new ProblemError("INTERNAL_ERROR", "The update manifest is not usable.");
    }
    return reply.header("Cache-Control", "no-store").send(load.manifest);
  });

  app.get<{ Params: { name: string } }>("/downloads/:name", async (request, reply) => {
    const { name } = request.params;
    const path = updatesDir && ARCHIVE_NAME.test(name) ? join(updatesDir, name) : null;
    if (!path || !existsSync(path) || !statSync(path).isFile()) {
      throw new ProblemError("NOT_FOUND", `No download named ${JSON.stringify(name)}.`);
    }
    return reply.type("application/octet-stream").header("Content-Length", statSync(path).size).send(createReadStream(path));
  });

  app.get("/download", async (request, reply) => {
    const load = loadManifest(updatesDir, originOf(request));
    const manifest = load.kind === "manifest" ? load.manifest : null;
    const version = typeof manifest?.version === "string" ? manifest.version : null;
    const body = version
      ? `<p>نسخهٔ <span dir="ltr">${escapeHtml(version)}</span> منتشر شده است.</p>`
      : "<p>هنوز نسخه‌ای منتشر نشده است.</p>";
    return reply
      .type("text/html; charset=utf-8")
      .send(`<!doctype html><html lang="fa" dir="rtl"><head><meta charset="utf-8"><title>BraxoDesk</title></head><body><h1>BraxoDesk</h1>${body}</body></html>`);
  });
}
