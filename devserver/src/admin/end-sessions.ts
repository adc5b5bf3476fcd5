import type { DevserverContext } from "../context.js";
import type { AdminStore } from "./admin-store.js";

/** The close code and reason a live socket gets when its session ends, as on sign-out. */
const SESSION_ENDED = { code: 4001, reason: "SESSION_REVOKED" } as const;

/**
 * Ends every session of a person and closes their live sockets, so an open page learns at once
 * that it was signed out rather than at its next request.
 */
export function endAllSessions(ctx: DevserverContext, store: AdminStore, organizationId: string, userId: string): void {
  store.revokeSessionsOf(userId, ctx.nowIso());
  for (const [socket] of [...ctx.liveSockets.find({ organizationId, userId })]) {
    socket.close(SESSION_ENDED.code, SESSION_ENDED.reason);
  }
}
