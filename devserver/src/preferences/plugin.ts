import type { FastifyInstance } from "fastify";
import { z } from "zod";
import { requireSignedIn, signedIn } from "../auth/authenticate.js";
import { parseInput } from "../problems/parse.js";

/** A person's notification settings; PUT replaces the whole record. */
const notificationSettings = z.strictObject({
  dndEnabled: z.boolean({ error: "dndEnabled must be true or false" }),
});
type NotificationSettings = z.infer<typeof notificationSettings>;

const DEFAULT_SETTINGS: NotificationSettings = { dndEnabled: false };

/** GET/PUT /v1/notifications/me/settings: the signed-in person's server-side notification settings. */
export async function notificationSettingsRoutes(app: FastifyInstance): Promise<void> {
  const ctx = app.devserver;
  const read = ctx.db.prepare("SELECT settings FROM notification_settings WHERE organization_id = ? AND user_id = ?");
  const write = ctx.db.prepare(
    `INSERT INTO notification_settings (organization_id, user_id, settings, updated_at) VALUES (?, ?, ?, ?)
     ON CONFLICT (organization_id, user_id) DO UPDATE SET settings = excluded.settings, updated_at = excluded.updated_at`,
  );

  app.get("/v1/notifications/me/settings", { onRequest: requireSignedIn }, async (request) => {
    const { organization, user } = signedIn(request);
    const row = read.get(organization.id, user.id) as { settings: string } | undefined;
    return row ? notificationSettings.parse(JSON.parse(row.settings)) : DEFAULT_SETTINGS;
  });

  app.put("/v1/notifications/me/settings", { onRequest: requireSignedIn }, async (request) => {
    const { organization, user } = signedIn(request);
    const settings = parseInput(notificationSettings, request.body);
    write.run(organization.id, user.id, JSON.stringify(settings), ctx.nowIso());
    return settings;
  });
}
