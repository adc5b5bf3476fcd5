import { randomUUID } from "node:crypto";
import { createServer, type IncomingMessage, type RequestListener, type ServerResponse } from "node:http";
import multipart from "@fastify/multipart";
import Fastify, { LogController, type FastifyInstance, type FastifyServerOptions } from "fastify";
import { accountPlugin } from "./account/plugin.js";
import { adminPlugin } from "./admin/plugin.js";
import { identityRoutes } from "./auth/identity-routes.js";
import { otpRoutes } from "./auth/otp-routes.js";
import { DEFAULT_SCRYPT_COST } from "./auth/passwords.js";
import { passwordRoutes } from "./auth/password-routes.js";
import { calendarPlugin } from "./calendar/plugin.js";
import { callsPlugin } from "./calls/plugin.js";
import { changelogRoutes, seedChangelog } from "./changelog/plugin.js";
import { chatPlugin } from "./chat/plugin.js";
import { DevserverContext, type DevserverSettings } from "./context.js";
import { MEMORY_DATABASE, openDatabase } from "./db/open.js";
import { directoryRoutes } from "./directory/plugin.js";
import { drivePlugin } from "./drive/plugin.js";
import { bodyParsersPlugin } from "./http/body-parsers.js";
import { corsPlugin } from "./http/cors.js";
import { requestLogPlugin } from "./http/request-log.js";
import { mailPlugin } from "./mail/plugin.js";
import { meRoutes } from "./me/plugin.js";
import { peopleRoutes } from "./people/routes.js";
import { notificationsPlugin } from "./notifications/plugin.js";
import { notesPlugin } from "./notes/plugin.js";
import { notificationSettingsRoutes } from "./preferences/plugin.js";
import { problemsPlugin } from "./problems/plugin.js";
import { DEFAULT_DEMO_PASSWORD, DEMO_ORGANIZATIONS, loadTestOrganizations } from "./seed/demo-data.js";
import { seedOrganizations, type SeededAccount } from "./seed/seed.js";
import { tenancyPlugin } from "./tenancy/plugin.js";
import "./types.js";
import { updatesRoutes } from "./updates/plugin.js";
import { type Clock, isoTimestamp, systemClock } from "./util/clock.js";
import { webRoutes } from "./web/plugin.js";
import { whiteboardsPlugin } from "./whiteboards/plugin.js";
import { liveSocketsPlugin } from "./ws/plugin.js";

export const DEFAULT_SETTINGS: DevserverSettings = {
  accessTokenTtlSeconds: 900,
  refreshTokenTtlSeconds: 30 * 24 * 3600,
  oneTimeCodeTtlSeconds: 120,
  oneTimeCodeFixed: null,
  scryptCost: DEFAULT_SCRYPT_COST,
  publicPort: 8788,
  webDist: null,
  updatesDir: null,
};

export interface SeedOptions {
  demo?: boolean;
  demoPassword?: string;
  /** How many load-test organizations (`org1.localhost` …) to add. */
  loadOrganizations?: number;
}

export interface BuildOptions {
  /** A SQLite file, or `:memory:` (the default) for a database that ends with the process. */
  databasePath?: string;
  clock?: Clock;
  settings?: Partial<DevserverSettings>;
  logger?: FastifyServerOptions["logger"];
  /** Where lines for the person at the console go (one-time codes); defaults to stdout. */
  announce?: (line: string) => void;
  seed?: SeedOptions;
  bodyLimitBytes?: number;
  /** Each person's drive quota (default 1 GiB). */
  driveQuotaBytes?: number;
}

declare module "fastify" {
  interface FastifyInstance {
    /** The request listener, for a second (TLS) server that shares this app. */
    routeHttpRequest: RequestListener;
    /** The accounts the seed step created or found at start. */
    seededAccounts: SeededAccount[];
  }
}

/** Builds the whole devserver: one app state, one database, every feature plugin. */
export async function buildServer(options: BuildOptions = {}): Promise<FastifyInstance> {
  const clock = options.clock ?? systemClock;
  const settings: DevserverSettings = { ...DEFAULT_SETTINGS, ...options.settings };
  const db = openDatabase(options.databasePath ?? MEMORY_DATABASE, () => isoTimestamp(clock.now()));
  const ctx = new DevserverContext(db, clock, settings, options.announce ?? ((line) => console.log(line)));

  let seeded: SeededAccount[] = [];
  try {
    const seed = options.seed ?? {};
    const organizations = [
      ...(seed.demo ? DEMO_ORGANIZATIONS : []),
      ...loadTestOrganizations(seed.loadOrganizations ?? 0),
    ];
    if (organizations.length > 0) {
      seeded = await seedOrganizations(ctx, organizations, seed.demoPassword ?? DEFAULT_DEMO_PASSWORD);
      if (seed.demo) seedChangelog(ctx.db);
    }
  } catch (error) {
    db.close();
    throw error;
  }

  let requestListener: RequestListener | undefined;
  const app = Fastify({
    logger: options.logger ?? false,
    // The request-log plugin writes one line per request instead of Fastify's two.
    logController: new LogController({ disableRequestLogging: true }),
    bodyLimit: options.bodyLimitBytes ?? 1024 * 1024,
    genReqId: () => randomUUID(),
    requestIdHeader: false,
    serverFactory: (handler) => {
      requestListener = handler as RequestListener;
      return createServer((request: IncomingMessage, response: ServerResponse) => handler(request, response));
    },
  });
  app.decorate("devserver", ctx);
  app.decorate("routeHttpRequest", ((request, response) => requestListener?.(request, response)) as RequestListener);
  app.decorate("seededAccounts", seeded);
  app.addHook("onClose", async () => {
    db.close();
  });

  await app.register(problemsPlugin);
  await app.register(requestLogPlugin);
  await app.register(corsPlugin);
  await app.register(bodyParsersPlugin);
  await app.register(multipart, { limits: { fileSize: 100 * 1024 * 1024, files: 20, fields: 50 } });
  await app.register(tenancyPlugin);
  await app.register(liveSocketsPlugin);

  await app.register(directoryRoutes);
  await app.register(passwordRoutes);
  await app.register(otpRoutes);
  await app.register(identityRoutes);
  await app.register(meRoutes);
  await app.register(accountPlugin);
  await app.register(peopleRoutes);
  await app.register(adminPlugin);
  await app.register(changelogRoutes);
  await app.register(notificationSettingsRoutes);
  await app.register(notificationsPlugin);
  await app.register(mailPlugin);
  await app.register(chatPlugin);
  await app.register(callsPlugin);
  await app.register(calendarPlugin);
  await app.register(drivePlugin, { quotaBytes: options.driveQuotaBytes });
  await app.register(notesPlugin);
  await app.register(whiteboardsPlugin);
  await app.register(updatesRoutes);
  await app.register(webRoutes);
  return app;
}
