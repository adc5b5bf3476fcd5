import type { FastifyInstance } from "fastify";
import { AdminStore } from "./admin-store.js";
import { adminGroupRoutes } from "./group-routes.js";
import { adminUserRoutes } from "./user-routes.js";

/** User and group administration, for the organization's administrators only. */
export async function adminPlugin(app: FastifyInstance): Promise<void> {
  const store = new AdminStore(app.devserver.db);
  await app.register(adminUserRoutes, { store });
  await app.register(adminGroupRoutes, { store });
}
