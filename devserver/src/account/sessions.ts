import Bowser from "bowser";
import type { FastifyInstance } from "fastify";
import { requireSignedIn, signedIn } from "../auth/authenticate.js";
import type { DevserverContext } from "../context.js";
import { ProblemError } from "../problems/problem-error.js";

/** The desktop application's name in a session's `browser`. */
export const DESKTOP_CLIENT_NAME = "BraxoDesk";

export interface DeviceFields {
  deviceName: string | null;
  deviceType: string | null;
  browser: string | null;
  os: string | null;
}

/** What a session's user agent (and the desktop application's client header) say about its device. */
export function deviceFields(userAgent: string | null, client: string | null): DeviceFields {
  const parsed = userAgent ? Bowser.parse(userAgent) : null;
  const os = parsed?.os.name ? [parsed.os.name, parsed.os.versionName ?? parsed.os.version].filter(Boolean).join(" ") : null;
  if (client) return { deviceName: null, deviceType: "desktop", browser: DESKTOP_CLIENT_NAME, os };
  const browser = parsed?.browser.name ? [parsed.browser.name, parsed.browser.version?.split(".")[0]].filter(Boolean).join(" ") : null;
  return {
    deviceName: parsed?.platform.model ?? null,
    deviceType: parsed?.platform.type ?? null,
    browser,
    os,
  };
}

interface SessionRow {
  id: string;
  client: string | null;
  user_agent: string | null;
  created_at: string;
  last_used_at: string;
}

/** The devices signed in to the person's account, and ending them. */
export async function sessionRoutes(app: FastifyInstance): Promise<void> {
  const ctx: DevserverContext = app.devserver;
  const open = ctx.db.prepare<[string, string, string], SessionRow>(
    `SELECT id, client, user_agent, created_at, last_used_at FROM sessions
      WHERE organization_id = ? AND user_id = ? AND revoked_at IS NULL AND refresh_expires_at > ?
      ORDER BY last_used_at DESC, id`,
  );

  const end = (sessionId: string) => {
    ctx.sessions.revoke(sessionId, ctx.nowIso());
    ctx.liveSockets.closeSession(sessionId, 4001, "SESSION_REVOKED");
  };

  app.get("/v1/me/sessions", { onRequest: requireSignedIn }, async (request) => {
    const { organization, user, session } = signedIn(request);
    return {
      items: open.all(organization.id, user.id, ctx.nowIso()).map((row) => ({
        id: row.id,
        ...deviceFields(row.user_agent, row.client),
        ipAddress: null,
        isCurrent: row.id === session.id,
        lastActiveAt: row.last_used_at,
        createdAt: row.created_at,
      })),
    };
  });

  app.delete("/v1/me/sessions/:id", { onRequest: requireSignedIn }, async (request, reply) => {
    const { user, session } = signedIn(request);
    const { id } = request.params as { id: string };
    if (id === session.id) throw new ProblemError("UNPROCESSABLE", "The current session ends by signing out.");
    const target = ctx.sessions.find(id);
    if (!target || target.userId !== user.id || target.revokedAt !== null) throw new ProblemError("NOT_FOUND", "No such session of yours.");
    end(id);
    return reply.code(204).send();
  });

  app.delete("/v1/me/sessions", { onRequest: requireSignedIn }, async (request, reply) => {
    const { organization, user, session } = signedIn(request);
    if ((request.query as { except?: unknown }).except !== "current") {
      throw new ProblemError("UNPROCESSABLE", "Only the other sessions can be ended here (except=current); the current one ends by signing out.");
    }
    for (const row of open.all(organization.id, user.id, ctx.nowIso())) if (row.id !== session.id) end(row.id);
    return reply.code(204).send();
  });
}
