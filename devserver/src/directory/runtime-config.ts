import type { DevserverContext } from "../context.js";
import type { Organization } from "../orgs/organizations.js";

/** What the client keeps per organization to reach its servers. */
export interface RuntimeConfig {
  apiBaseUrl: string;
  chatApiUrl: string;
  chatWsUrl: string;
  notificationApiUrl?: string;
  appEnvTitle: string;
  desktopDownloadUrl: string;
  appEnvLogoUrl?: string;
}

/** All of an organization's services live on its own HTTPS origin. */
export function runtimeConfigFor(ctx: DevserverContext, organization: Organization): RuntimeConfig {
  const origin = ctx.publicOrigin(organization.id);
  const config: RuntimeConfig = {
    apiBaseUrl: origin,
    chatApiUrl: origin,
    chatWsUrl: ctx.publicOrigin(organization.id, "wss"),
    appEnvTitle: organization.title,
    desktopDownloadUrl: `${origin}/download`,
  };
  if (organization.logoUrl) config.appEnvLogoUrl = organization.logoUrl;
  return config;
}
