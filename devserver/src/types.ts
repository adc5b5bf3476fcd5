import type { AuthContext } from "./auth/authenticate.js";
import type { DevserverContext } from "./context.js";
import type { Organization } from "./orgs/organizations.js";

declare module "fastify" {
  interface FastifyInstance {
    devserver: DevserverContext;
  }
  interface FastifyRequest {
    /** The organization whose domain the Host header names, or null on the directory's own host. */
    organization: Organization | null;
    /** Set by the sign-in guards once the bearer token checked out. */
    auth: AuthContext | null;
  }
}
