import { applyDocumentTitle, clearRuntimeConfig, getRuntimeConfig, saveTenantConfig } from '../config/runtime-config';
import { normalizeTenantDomain } from '../config/tenant-domain';
import { configureApiForOrganization } from '../session/api-wiring';
import { adoptLegacySession, clearSession } from '../session/session-store';
import { loadProfiles, setActiveId } from './profile-store';

export type HydrationResult =
  | { status: 'ready'; hostConfigured: boolean }
  | { status: 'blocked'; message: string };

async function hydrate(): Promise<HydrationResult> {
  try {
    const { profiles, activeId } = await loadProfiles();
    const profile = profiles.find((entry) => entry.id === activeId) ?? profiles[0];
    const domain = profile ? normalizeTenantDomain(profile.domain) : null;
    if (!profile || domain === null) {
      clearRuntimeConfig();
      clearSession();
      return { status: 'ready', hostConfigured: false };
    }
    if (activeId === null) await setActiveId(profile.id);
    adoptLegacySession(profile.id);
    saveTenantConfig(domain, profile.runtimeConfig);
    const config = getRuntimeConfig();
    configureApiForOrganization(config);
    applyDocumentTitle(config);
    return { status: 'ready', hostConfigured: true };
  } catch (error) {
    const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
    return { status: 'blocked', message: message || 'راه‌اندازی سازمان دسکتاپ انجام نشد' };
  }
}

let cached: Promise<HydrationResult> | null = null;

/** Desktop start-up: brings the host's organizations into this window, once per page load. */
export function hydrateDesktopProfiles(): Promise<HydrationResult> {
  cached ??= hydrate();
  return cached;
}

/** The root gate's retry: forget the cached result so the next call runs again. */
export function discardDesktopHydration(): void {
  cached = null;
}
