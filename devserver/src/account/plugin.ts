import type { FastifyInstance } from "fastify";
import { apiKeyRoutes } from "./api-keys.js";
import { avatarRoutes } from "./avatars.js";
import { integrationRoutes } from "./integrations.js";
import { messengerRoutes } from "./messengers.js";
import { PreferenceRepository, preferenceRoutes } from "./preferences.js";
import { sessionRoutes } from "./sessions.js";

/** The account's own calls: notification preferences, messenger links, pictures, sessions, API keys and integrations. */
export async function accountPlugin(app: FastifyInstance): Promise<void> {
  await app.register(preferenceRoutes, { preferences: new PreferenceRepository(app.devserver.db) });
  await app.register(messengerRoutes);
  await app.register(avatarRoutes);
  await app.register(sessionRoutes);
  await app.register(apiKeyRoutes);
  await app.register(integrationRoutes);
}
