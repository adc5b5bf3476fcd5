import type { FastifyInstance } from "fastify";
import fp from "fastify-plugin";

const ALLOWED_HEADERS = "Authorization, Content-Type, Accept, X-Braxo-Client, Idempotency-Key";
const ALLOWED_METHODS = "GET, HEAD, POST, PUT, PATCH, DELETE";
const EXPOSED_HEADERS = "X-Request-Id, WWW-Authenticate, Retry-After";

/**
 * The desktop's pages come from the window shell's own origin, so every call is cross-origin.
 * Tokens travel as bearer headers and no cookie is ever set, which makes a wildcard origin safe.
 */
export const corsPlugin = fp(async function cors(app: FastifyInstance) {
  app.addHook("onRequest", async (request, reply) => {
    if (!request.headers.origin) return;
    reply.header("Access-Control-Allow-Origin", "*");
    reply.header("Access-Control-Expose-Headers", EXPOSED_HEADERS);
    if (request.method === "OPTIONS" && request.headers["access-control-request-method"]) {
      reply
        .header("Access-Control-Allow-Methods", ALLOWED_METHODS)
        .header("Access-Control-Allow-Headers", ALLOWED_HEADERS)
        .header("Access-Control-Max-Age", "600");
      return reply.code(204).send();
    }
  });
});
