import type { FastifyInstance } from "fastify";
import fp from "fastify-plugin";
import { CLIENT_HEADER } from "./client-info.js";

/**
 * One JSON line per finished request. Headers are never logged whole: the Authorization header
 * and the WebSocket subprotocol list carry tokens.
 */
export const requestLogPlugin = fp(async function requestLog(app: FastifyInstance) {
  app.addHook("onRequest", async (request, reply) => {
    reply.header("X-Request-Id", request.id);
  });
  app.addHook("onResponse", async (request, reply) => {
    request.log.info(
      {
        method: request.method,
        path: request.url.split("?")[0],
        host: request.host,
        status: reply.statusCode,
        ms: Math.round(reply.elapsedTime * 10) / 10,
        client: request.headers[CLIENT_HEADER] ?? null,
        user: request.auth?.user.id ?? null,
        websocket: request.ws || undefined,
      },
      "request",
    );
  });
});
