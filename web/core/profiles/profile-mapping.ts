import { effectiveNotificationBase, logoOf, type RuntimeConfig } from '../config/runtime-config';
import type { NotificationProfile } from './notification-profile';
import type { ServerProfile } from './server-profile';

function parseUrl(text: string): URL | null {
  try {
    return new URL(text);
  } catch {
    return null;
  }
}

/** Scheme, host and port of a URL; text that does not parse is kept as it is. */
function originOf(text: string): string {
  const url = parseUrl(text);
  return url ? url.origin : text;
}

/** The same origin under another scheme: `secureTo` when it was `secureFrom`, else `plainTo`. */
function switchScheme(text: string, secureFrom: string, secureTo: string, plainTo: string): string {
  const url = parseUrl(text);
  if (!url) return text;
  return `${url.protocol === secureFrom ? secureTo : plainTo}//${url.host}`;
}

export function toNotificationProfile(profile: ServerProfile): NotificationProfile {
  const config = profile.runtimeConfig;
  return {
    organizationId: profile.id,
    title: profile.appEnvTitle,
    apiOrigin: originOf(config.apiBaseUrl),
    chatApiOrigin: originOf(config.chatApiUrl),
    notificationSocketOrigin: switchScheme(originOf(effectiveNotificationBase(config)), 'https:', 'wss:', 'ws:'),
    logoUrl: logoOf(config),
    backgroundEnabled: profile.backgroundEnabled ?? true,
    connectionLabel: profile.domain,
  };
}

export function fromNotificationProfile(record: NotificationProfile): ServerProfile {
  const notificationApiUrl = switchScheme(record.notificationSocketOrigin, 'wss:', 'https:', 'http:');
  const runtimeConfig: RuntimeConfig = {
    apiBaseUrl: record.apiOrigin,
    chatApiUrl: record.chatApiOrigin,
    chatWsUrl: switchScheme(record.chatApiOrigin, 'https:', 'wss:', 'ws:'),
    appEnvTitle: record.title,
    desktopDownloadUrl: `${record.apiOrigin.replace(/\/$/, '')}/download`,
  };
  if (notificationApiUrl !== originOf(record.apiOrigin)) runtimeConfig.notificationApiUrl = notificationApiUrl;
  if (record.logoUrl) runtimeConfig.appEnvLogoUrl = record.logoUrl;
  return {
    id: record.organizationId,
    domain: record.connectionLabel,
    appEnvTitle: record.title,
    backgroundEnabled: record.backgroundEnabled,
    runtimeConfig,
  };
}
