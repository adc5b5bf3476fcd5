import { existsSync, statSync } from "node:fs";
import { posix, resolve, sep } from "node:path";
import fastifyStatic from "@fastify/static";
import type { FastifyInstance } from "fastify";
import { mediaServerOrigins, mediaServerSettingsFromEnv } from "../calls/media-server.js";
import { ProblemError } from "../problems/problem-error.js";
import { pageContentSecurityPolicy } from "./content-security-policy.js";
import { directoryIndexPage, webBuildMissingPage } from "./pages.js";

const API_PREFIXES = ["/v1/", "/api/"];

/** A path whose last segment has no extension is a client route and gets the page itself. */
const isClientRoute = (path: string) => !posix.basename(path).includes(".");

function decodedPath(url: string): string {
  try {
    return decodeURIComponent(url.split("?")[0] ?? "/");
  } catch {
    throw new ProblemError("MALFORMED_REQUEST", "The request path is not valid percent-encoding.");
  }
}

/**
 * The browser environment: each tenant origin serves the web build at `/`, with client routes
 * falling back to `index.html`. The directory's own host shows which organizations exist.
 */
export async function webRoutes(app: FastifyInstance): Promise<void> {
  const ctx = app.devserver;
  const { webDist } = ctx.settings;
  const root = webDist ? resolve(webDist) : null;
  const hasBuild = !!root && existsSync(resolve(root, "index.html"));
  if (hasBuild) await app.register(fastifyStatic, { root: root as string, serve: false, dotfiles: "deny", index: false });

  app.get("/*", async (request, reply) => {
    const path = decodedPath(request.url);
    if (API_PREFIXES.some((prefix) => path.startsWith(prefix))) {
      throw new ProblemError("NOT_FOUND", `No resource at ${request.method} ${path}.`);
    }
    const organization = request.organization;
    if (!organization) {
      if (path !== "/") throw new ProblemError("NOT_FOUND", `No resource at ${request.method} ${path}.`);
      const listed = ctx.organizations.list().map((org) => ({ organization: org, origin: ctx.publicOrigin(org.id) }));
      return reply.type("text/html; charset=utf-8").send(directoryIndexPage(listed));
    }
    reply.header(
      "Content-Security-Policy",
      pageContentSecurityPolicy(
        ctx.publicOrigin(organization.id),
        ctx.publicOrigin(organization.id, "wss"),
        `https://localhost:${ctx.settings.publicPort}`,
        mediaServerOrigins(mediaServerSettingsFromEnv()),
      ),
    );
    reply.header("X-Content-Type-Options", "nosniff");
    if (!hasBuild) return reply.type("text/html; charset=utf-8").send(webBuildMissingPage(webDist));
    // Hidden files and `..` never name anything this page serves.
    if (path.split("/").some((segment) => segment.startsWith("."))) {
      throw new ProblemError("NOT_FOUND", `No file at ${path}.`);
    }
    if (isClientRoute(path)) return reply.sendFile("index.html");
    const file = resolve(root as string, `.${path}`);
    if (!file.startsWith(root + sep) || !existsSync(file) || !statSync(file).isFile()) {
      throw new ProblemError("NOT_FOUND", `No file at ${path}.`);
    }
    return reply.sendFile(file.slice((root as string).length + 1));
  });
}
