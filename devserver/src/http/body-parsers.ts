import type { FastifyInstance } from "fastify";
import fp from "fastify-plugin";

/**
 * JSON as usual, except that an empty body reads as "no body": the client sends its JSON
 * content type even on calls without one, such as sign-out.
 */
export const bodyParsersPlugin = fp(async function bodyParsers(app: FastifyInstance) {
  const defaultJson = app.getDefaultJsonParser("error", "error");
  app.removeContentTypeParser("application/json");
  app.addContentTypeParser("application/json", { parseAs: "string" }, (request, body, done) => {
    if (body === "") {
      done(null, undefined);
      return;
    }
    defaultJson(request, body as string, done);
  });
  app.addContentTypeParser("application/x-www-form-urlencoded", { parseAs: "string" }, (_request, body, done) => {
    done(null, Object.fromEntries(new URLSearchParams(body as string)));
  });
});
