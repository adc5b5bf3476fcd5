import type { FastifyInstance } from "fastify";
import { requireSignedIn, signedIn } from "../auth/authenticate.js";
import { ProblemError } from "../problems/problem-error.js";
import { parseInput } from "../problems/parse.js";
import type { NotificationFeed } from "./feed.js";
import type { NotificationRepository } from "./repository.js";
import { alertIdParams, alertListQuery, markReadBody } from "./schemas.js";

/** The alert list, its unread count and read marking; reads reach the person's streams too. */
export async function notificationRoutes(
  app: FastifyInstance,
  { repository, feed }: { repository: NotificationRepository; feed: NotificationFeed },
): Promise<void> {
  const ctx = app.devserver;
  const guarded = { onRequest: requireSignedIn };

  app.get("/v1/notifications/me/alerts", guarded, async (request) => {
    const auth = signedIn(request);
    const { limit } = parseInput(alertListQuery, request.query, "query");
    const rows = repository.alerts(auth.organization.id, auth.user.id, limit + 1);
    // Paging past the first page is not offered; hasMore tells the client there is more.
    return { items: rows.slice(0, limit), pageInfo: { nextCursor: null, hasMore: rows.length > limit } };
  });

  app.get("/v1/notifications/me/summary", guarded, async (request) => {
    const auth = signedIn(request);
    return { unreadAlerts: repository.unreadCount(auth.organization.id, auth.user.id) };
  });

  app.patch("/v1/notifications/me/alerts/:id", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = parseInput(alertIdParams, request.params, "path");
    parseInput(markReadBody, request.body);
    const organizationId = auth.organization.id;
    if (!repository.alert(organizationId, auth.user.id, id)) throw new ProblemError("NOT_FOUND", "No such alert.");
    if (repository.markRead(organizationId, auth.user.id, id, ctx.nowIso())) {
      feed.alertsRead(organizationId, auth.user.id, [id]);
    }
    return repository.alert(organizationId, auth.user.id, id);
  });

  app.patch("/v1/notifications/me/alerts", guarded, async (request, reply) => {
    const auth = signedIn(request);
    parseInput(markReadBody, request.body);
    const ids = repository.markAllRead(auth.organization.id, auth.user.id, ctx.nowIso());
    feed.alertsRead(auth.organization.id, auth.user.id, ids);
    return reply.code(204).send();
  });
}
