import { getSharedQueryClient } from '../api/query-client';
import {
  applyDocumentTitle,
  clearRuntimeConfig,
  getRuntimeConfig,
  getTenantDomain,
  readStoredRuntimeConfig,
  saveTenantConfig,
  type RuntimeConfig,
} from '../config/runtime-config';
import { normalizeTenantDomain } from '../config/tenant-domain';
import { isDesktopEnvironment } from '../host/host-bridge';
import { clearActiveId, getActiveId, listProfiles, setActiveId } from '../profiles/profile-store';
import { setServerSwitchInProgress } from '../profiles/server-flags';
import { configureApiForOrganization } from '../session/api-wiring';
import { clearSession, parkSession, readSession, restoreSession } from '../session/session-store';

/** What the window looked like before the wizard began switching servers. */
export interface ServerSnapshot {
  activeId: string | null;
  domain: string | null;
  config: RuntimeConfig | null;
  hadSession: boolean;
}

function configureFor(config: RuntimeConfig): void {
  configureApiForOrganization(config);
  applyDocumentTitle(config);
}

/** Before the sign-in request: make the new server the current one, remembering the old. */
export async function prepareServer(domainText: string, config: RuntimeConfig, clearAuthState: () => void): Promise<ServerSnapshot> {
  setServerSwitchInProgress(true);
  clearAuthState();
  const snapshot: ServerSnapshot = {
    activeId: getActiveId(),
    domain: getTenantDomain(),
    config: readStoredRuntimeConfig(),
    hadSession: !!readSession()?.access_token,
  };
  const domain = normalizeTenantDomain(domainText) ?? domainText;
  if (!isDesktopEnvironment() && snapshot.hadSession) parkSession();
  if (!isDesktopEnvironment()) clearSession();
  if (!saveTenantConfig(domain, config)) throw new Error('Failed to persist server configuration');
  await setActiveId(domain);
  applyDocumentTitle(config);
  if (isDesktopEnvironment()) clearSession(domain);
  configureApiForOrganization(getRuntimeConfig());
  return snapshot;
}

/** After a failed or abandoned sign-in: put everything back as it was. */
export async function rollbackServer(snapshot: ServerSnapshot, reload: () => void): Promise<void> {
  setServerSwitchInProgress(false);
  if (snapshot.domain && snapshot.config && saveTenantConfig(snapshot.domain, snapshot.config)) {
    if (snapshot.activeId) await setActiveId(snapshot.activeId);
    else await clearActiveId();
    configureFor(getRuntimeConfig());
  } else {
    clearRuntimeConfig();
    await clearActiveId();
  }
  const parked = snapshot.activeId ? restoreSession(snapshot.activeId) : null;
  if (!parked) clearSession();
  getSharedQueryClient()?.clear();
  if (snapshot.hadSession) reload();
}

export function finishServerSwitch(): void {
  setServerSwitchInProgress(false);
}

/** "Back to sign-in" from the setup page: without a configuration, re-enter the active (or first) profile. */
export async function returnToKnownServer(): Promise<void> {
  if (readStoredRuntimeConfig() && getTenantDomain()) return;
  const profiles = listProfiles();
  const profile = profiles.find((entry) => entry.id === getActiveId()) ?? profiles[0];
  if (!profile) return;
  if (!saveTenantConfig(profile.domain, profile.runtimeConfig)) return;
  await setActiveId(profile.id);
  configureFor(getRuntimeConfig());
  restoreSession(profile.id);
}
