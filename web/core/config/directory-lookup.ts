import { directoryOrigin } from './build-settings';
import {
  acceptRuntimeConfig,
  getTenantDomain,
  isLocalHost,
  storeRuntimeConfig,
  type RuntimeConfig,
} from './runtime-config';
import { normalizeTenantDomain } from './tenant-domain';

/**
 * Asks the product directory for a tenant's configuration. Never throws: any failure (network,
 * status, body, validation) yields null, which the wizard shows as "not found or unreachable".
 */
export async function lookupRuntimeConfig(domainText: string): Promise<RuntimeConfig | null> {
  const domain = normalizeTenantDomain(domainText);
  if (domain === null) return null;
  try {
    const response = await fetch(`${directoryOrigin()}/api/runtime-config?domain=${encodeURIComponent(domain)}`, {
      credentials: 'omit',
      headers: { Accept: 'application/json' },
    });
    if (!response.ok) return null;
    const body: unknown = await response.json();
    return acceptRuntimeConfig(body, domain);
  } catch {
    return null;
  }
}

/** Browser start-up: re-reads the configuration of the tenant this page belongs to. */
export async function refreshRuntimeConfig(): Promise<RuntimeConfig | null> {
  let domain = getTenantDomain();
  if (domain === null) {
    const host = typeof window !== 'undefined' ? window.location.hostname : '';
    if (host === '' || isLocalHost(host)) return null;
    domain = host;
  }
  const config = await lookupRuntimeConfig(domain);
  if (config) storeRuntimeConfig(config);
  return config;
}
