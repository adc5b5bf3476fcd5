import type { Database } from "better-sqlite3";
import { AccessTokenSigner } from "./auth/access-tokens.js";
import { decoyPasswordHash } from "./auth/passwords.js";
import { loadOrCreateSigningSecret } from "./auth/secrets.js";
import { SessionRepository } from "./auth/sessions.js";
import { OrganizationRepository } from "./orgs/organizations.js";
import { UserRepository } from "./users/users.js";
import { type Clock, isoTimestamp } from "./util/clock.js";
import { LiveSocketRegistry } from "./ws/live-sockets.js";

/** Settings that shape how the devserver answers; `main.ts` fills them from the command line. */
export interface DevserverSettings {
  accessTokenTtlSeconds: number;
  refreshTokenTtlSeconds: number;
  oneTimeCodeTtlSeconds: number;
  /** Test setting: every one-time code is this value instead of a random one. */
  oneTimeCodeFixed: string | null;
  scryptCost: number;
  /** The HTTPS port whose origins the directory hands out; set once the TLS listener is bound. */
  publicPort: number;
  webDist: string | null;
  updatesDir: string | null;
}

/** The one application state every plugin and both listeners share. */
export class DevserverContext {
  readonly db: Database;
  readonly clock: Clock;
  readonly settings: DevserverSettings;
  readonly organizations: OrganizationRepository;
  readonly users: UserRepository;
  readonly sessions: SessionRepository;
  readonly accessTokens: AccessTokenSigner;
  readonly liveSockets = new LiveSocketRegistry();
  /** Plain lines meant for the person running the devserver (one-time codes, banners). */
  readonly announce: (line: string) => void;
  readonly #decoyHash: Promise<string>;

  constructor(db: Database, clock: Clock, settings: DevserverSettings, announce: (line: string) => void) {
    this.db = db;
    this.clock = clock;
    this.settings = settings;
    this.announce = announce;
    this.organizations = new OrganizationRepository(db);
    this.users = new UserRepository(db);
    this.sessions = new SessionRepository(db);
    this.accessTokens = new AccessTokenSigner(loadOrCreateSigningSecret(db));
    this.#decoyHash = decoyPasswordHash(settings.scryptCost);
  }

  nowIso(): string {
    return isoTimestamp(this.clock.now());
  }

  nowSeconds(): number {
    return Math.floor(this.clock.now() / 1000);
  }

  decoyPasswordHash(): Promise<string> {
    return this.#decoyHash;
  }

  /** The HTTPS origin under which an organization is reached, e.g. `https://alborz.localhost:8788`. */
  publicOrigin(domain: string, scheme: "https" | "wss" = "https"): string {
    return `${scheme}://${domain}:${this.settings.publicPort}`;
  }
}
