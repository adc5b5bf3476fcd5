import type { FastifyInstance } from "fastify";
import fp from "fastify-plugin";
import { NotificationFeed } from "./feed.js";
import { NotificationRepository } from "./repository.js";
import { notificationRoutes } from "./routes.js";
import { notificationStreamChannel } from "./stream-channel.js";

declare module "fastify" {
  interface FastifyInstance {
    /** Where features report what people should be notified about. */
    notificationFeed: NotificationFeed;
  }
}

/** Notifications: the stream, the alerts and the feed other features write to. */
export const notificationsPlugin = fp(async function notifications(app: FastifyInstance) {
  const repository = new NotificationRepository(app.devserver.db);
  const feed = new NotificationFeed(repository, app.devserver);
  app.decorate("notificationFeed", feed);
  await notificationRoutes(app, { repository, feed });
  await notificationStreamChannel(app, { repository, feed });
});
