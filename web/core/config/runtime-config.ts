import {
  DEFAULT_LOGO_URL,
  DEFAULT_NOTIFICATION_URL,
  DEFAULT_SERVER_URL,
  SHELL_ASSET_HOST,
  directoryOrigin,
} from './build-settings';
import { readItem, readJson, removeItem, writeItem, writeJson } from './local-store';
import { RUNTIME_CONFIG_KEY, TENANT_DOMAIN_KEY } from './storage-keys';
import { normalizeTenantDomain } from './tenant-domain';

/** How one organization's servers are reached. */
export interface RuntimeConfig {
  apiBaseUrl: string;
  chatApiUrl: string;
  chatWsUrl: string;
  notificationApiUrl?: string;
  appEnvTitle: string;
  desktopDownloadUrl: string;
  appEnvLogoUrl?: string;
}

const DEFAULT_TITLE = 'BraxoDesk';

type Secure = 'https:' | 'wss:';
type Insecure = 'http:' | 'ws:';

function parseUrl(value: unknown): URL | null {
  if (typeof value !== 'string') return null;
  try {
    return new URL(value);
  } catch {
    return null;
  }
}

function isBlank(value: unknown): boolean {
  return value === undefined || value === null || (typeof value === 'string' && value.trim() === '');
}

function isNonBlankString(value: unknown): value is string {
  return typeof value === 'string' && value.trim() !== '';
}

export function isLocalHost(host: string): boolean {
  return host === 'localhost' || host === '127.0.0.1' || host.endsWith('.local');
}

function pageHost(): string {
  return typeof window !== 'undefined' ? window.location.hostname : '';
}

function registrableBase(domain: string): string {
  const labels = domain.split('.');
  return labels.length <= 2 ? domain : labels.slice(-2).join('.');
}

function hostBelongsTo(host: string, domain: string): boolean {
  const base = registrableBase(domain);
  return host === domain || host === base || host.endsWith(`.${base}`);
}

/** Whether a configuration URL may be used, given what is known about the tenant. */
export function acceptUrl(value: unknown, secure: Secure, insecure: Insecure, domain?: string): boolean {
  const url = parseUrl(value);
  if (!url) return false;
  const storedDomain = getTenantDomain();
  if (storedDomain !== null || domain !== undefined) {
    if (url.protocol !== secure) return false;
  } else if (url.protocol !== secure && !(url.protocol === insecure && isLocalHost(pageHost()))) {
    return false;
  }
  if (storedDomain !== null) return url.hostname !== '';
  if (domain !== undefined) return hostBelongsTo(url.hostname, domain);
  const host = pageHost();
  if (host !== '' && hostBelongsTo(url.hostname, host)) return true;
  const directory = parseUrl(directoryOrigin());
  return directory !== null && url.hostname === directory.hostname;
}

function isOptionalHttpsUrl(value: unknown): boolean {
  return isBlank(value) || parseUrl(value)?.protocol === 'https:';
}

/** The strict form every configuration from a server must satisfy. */
export function isValidConfig(config: unknown, domain?: string): boolean {
  if (typeof config !== 'object' || config === null) return false;
  const c = config as Record<string, unknown>;
  return (
    acceptUrl(c.apiBaseUrl, 'https:', 'http:', domain) &&
    acceptUrl(c.chatApiUrl, 'https:', 'http:', domain) &&
    acceptUrl(c.chatWsUrl, 'wss:', 'ws:', domain) &&
    (isBlank(c.notificationApiUrl) || acceptUrl(c.notificationApiUrl, 'https:', 'http:', domain)) &&
    isNonBlankString(c.appEnvTitle) &&
    parseUrl(c.desktopDownloadUrl)?.protocol === 'https:' &&
    isOptionalHttpsUrl(c.appEnvLogoUrl)
  );
}

/** A configuration that points only at this machine (development servers). */
export function isLocalDevConfig(config: unknown): boolean {
  if (typeof config !== 'object' || config === null) return false;
  const c = config as Record<string, unknown>;
  const required = [c.apiBaseUrl, c.chatApiUrl, c.chatWsUrl];
  if (!required.every((value) => isNonBlankString(value) && parseUrl(value) !== null)) return false;
  if (c.notificationApiUrl !== undefined && !(isNonBlankString(c.notificationApiUrl) && parseUrl(c.notificationApiUrl)))
    return false;
  if (!isNonBlankString(c.appEnvTitle) || !isNonBlankString(c.desktopDownloadUrl)) return false;
  if (!isBlank(c.appEnvLogoUrl) && parseUrl(c.appEnvLogoUrl) === null) return false;
  const present = [...required, c.notificationApiUrl].filter((value) => value !== undefined);
  return present.every((value) => isLocalHost(parseUrl(value)?.hostname ?? ''));
}

function isAcceptedConfig(config: unknown, domain?: string): boolean {
  return isValidConfig(config, domain) || isLocalDevConfig(config);
}

/** Keeps the known fields of an accepted configuration; optional blanks are dropped. */
function toRuntimeConfig(value: unknown): RuntimeConfig {
  const c = value as Record<string, unknown>;
  const config: RuntimeConfig = {
    apiBaseUrl: c.apiBaseUrl as string,
    chatApiUrl: c.chatApiUrl as string,
    chatWsUrl: c.chatWsUrl as string,
    appEnvTitle: c.appEnvTitle as string,
    desktopDownloadUrl: c.desktopDownloadUrl as string,
  };
  if (isNonBlankString(c.notificationApiUrl)) config.notificationApiUrl = c.notificationApiUrl;
  if (isNonBlankString(c.appEnvLogoUrl)) config.appEnvLogoUrl = c.appEnvLogoUrl;
  return config;
}

/** Checks a configuration from the directory or the host; null when it is not acceptable. */
export function acceptRuntimeConfig(value: unknown, domain?: string): RuntimeConfig | null {
  return isAcceptedConfig(value, domain) ? toRuntimeConfig(value) : null;
}

export function readStoredRuntimeConfig(): RuntimeConfig | null {
  if (readItem(RUNTIME_CONFIG_KEY) === null) return null;
  const value = readJson(RUNTIME_CONFIG_KEY);
  if (value === undefined || !isAcceptedConfig(value)) {
    removeItem(RUNTIME_CONFIG_KEY);
    return null;
  }
  return toRuntimeConfig(value);
}

export function storeRuntimeConfig(config: RuntimeConfig): void {
  writeJson(RUNTIME_CONFIG_KEY, config);
}

/** The built-in default server's configuration, or null when this build has none. */
export function defaultRuntimeConfig(): RuntimeConfig | null {
  const origin = parseUrl(DEFAULT_SERVER_URL);
  if (!origin || origin.protocol !== 'https:') return null;
  const apiBaseUrl = origin.origin;
  const config: RuntimeConfig = {
    apiBaseUrl,
    chatApiUrl: apiBaseUrl,
    chatWsUrl: `wss://${origin.host}`,
    appEnvTitle: DEFAULT_TITLE,
    desktopDownloadUrl: `${apiBaseUrl}/download`,
  };
  if (DEFAULT_LOGO_URL) config.appEnvLogoUrl = DEFAULT_LOGO_URL;
  if (DEFAULT_NOTIFICATION_URL) config.notificationApiUrl = DEFAULT_NOTIFICATION_URL;
  return config;
}

/** The configuration of a page served by the workspace server itself. */
export function originRuntimeConfig(): RuntimeConfig {
  if (typeof window === 'undefined') {
    return {
      apiBaseUrl: '',
      chatApiUrl: '',
      chatWsUrl: '',
      appEnvTitle: DEFAULT_TITLE,
      desktopDownloadUrl: `${directoryOrigin()}/download`,
    };
  }
  const { origin, protocol, host } = window.location;
  return {
    apiBaseUrl: origin,
    chatApiUrl: origin,
    chatWsUrl: `${protocol === 'https:' ? 'wss' : 'ws'}://${host}`,
    appEnvTitle: DEFAULT_TITLE,
    desktopDownloadUrl: `${origin}/download`,
  };
}

export function getRuntimeConfig(): RuntimeConfig {
  return readStoredRuntimeConfig() ?? defaultRuntimeConfig() ?? originRuntimeConfig();
}

/** The notification API base: its own URL when set, else the main API's. */
export function effectiveNotificationBase(config: RuntimeConfig): string {
  const own = config.notificationApiUrl?.trim();
  return own ? own : config.apiBaseUrl;
}

export function logoOf(config: RuntimeConfig): string | null {
  const logo = config.appEnvLogoUrl?.trim();
  return logo ? logo : null;
}

export function getTenantDomain(): string | null {
  const stored = readItem(TENANT_DOMAIN_KEY);
  if (stored === null) return null;
  const domain = normalizeTenantDomain(stored);
  if (domain === null) removeItem(TENANT_DOMAIN_KEY);
  return domain;
}

export function storeTenantDomain(text: string): void {
  const domain = normalizeTenantDomain(text);
  if (domain !== null) writeItem(TENANT_DOMAIN_KEY, domain);
}

export function clearRuntimeConfig(): void {
  removeItem(RUNTIME_CONFIG_KEY);
  removeItem(TENANT_DOMAIN_KEY);
}

export function saveTenantConfig(domainText: string, config: unknown): boolean {
  const domain = normalizeTenantDomain(domainText);
  if (domain === null) return false;
  writeItem(TENANT_DOMAIN_KEY, domain);
  if (!isAcceptedConfig(config)) {
    clearRuntimeConfig();
    return false;
  }
  storeRuntimeConfig(toRuntimeConfig(config));
  return true;
}

export function isConfigured(): boolean {
  return getTenantDomain() !== null && readStoredRuntimeConfig() !== null;
}

function usableOrigin(text: string): string | null {
  const url = parseUrl(text);
  if (!url || url.origin === 'null' || url.hostname === '') return null;
  if (url.hostname === SHELL_ASSET_HOST || url.hostname.endsWith(`.${SHELL_ASSET_HOST}`)) return null;
  return url.origin;
}

export function getTenantOrigin(): string {
  const domain = getTenantDomain();
  if (domain !== null) return `https://${domain}`;
  const candidates = [typeof window !== 'undefined' ? window.location.origin : '', getRuntimeConfig().apiBaseUrl];
  for (const candidate of candidates) {
    const origin = usableOrigin(candidate);
    if (origin) return origin;
  }
  return '';
}

export function getTenantHost(): string {
  const domain = getTenantDomain();
  if (domain !== null) return domain;
  const origin = parseUrl(getTenantOrigin());
  return origin ? origin.hostname : '';
}

export function getDesktopDownloadUrl(): string {
  const url = getRuntimeConfig().desktopDownloadUrl;
  return url.trim() !== '' ? url : `${directoryOrigin()}/download`;
}

export function applyDocumentTitle(config: Pick<RuntimeConfig, 'appEnvTitle'>): void {
  if (typeof document !== 'undefined') document.title = `BraxoDesk | ${config.appEnvTitle}`;
}
