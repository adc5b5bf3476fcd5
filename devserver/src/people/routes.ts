import type { FastifyInstance } from "fastify";
import { z } from "zod";
import { requireSignedIn, signedIn } from "../auth/authenticate.js";
import { offsetOf, offsetPage, offsetQueryFields } from "../pagination/offset.js";
import { parseInput } from "../problems/parse.js";
import { DirectoryQueries } from "./directory-queries.js";

/** `page`, `limit` and a trimmed `search`, as every searchable people or group list takes them. */
export const directoryQuery = z.object({
  ...offsetQueryFields,
  search: z
    .string()
    .max(200, { error: "must be at most 200 characters" })
    .optional()
    .transform((text) => text?.trim() || null),
});

/** The organization's people and groups, as chat, mail and calls look them up. */
export async function peopleRoutes(app: FastifyInstance): Promise<void> {
  const directory = new DirectoryQueries(app.devserver.db);

  const pageOf = (request: Parameters<typeof signedIn>[0]) => {
    const { organization } = signedIn(request);
    const { page, limit, search } = parseInput(directoryQuery, request.query, "query");
    return { page, limit, query: { organizationId: organization.id, search, limit, offset: offsetOf(page, limit) } };
  };

  app.get("/v1/users", { onRequest: requireSignedIn }, async (request) => {
    const { page, limit, query } = pageOf(request);
    const { items, total } = directory.users(query);
    return offsetPage(items, page, limit, total);
  });

  app.get("/v1/groups", { onRequest: requireSignedIn }, async (request) => {
    const { page, limit, query } = pageOf(request);
    const { items, total } = directory.groups(query);
    return offsetPage(items, page, limit, total);
  });
}
