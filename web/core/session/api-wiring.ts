import { configureApiClient } from '../api/api-config';
import { effectiveNotificationBase, type RuntimeConfig } from '../config/runtime-config';
import { isDesktopEnvironment } from '../host/host-bridge';
import { getActiveId } from '../profiles/profile-store';
import { dispatchAuthEvent, PASSWORD_CHANGE_REQUIRED_EVENT, SESSION_EXPIRED_EVENT } from './auth-events';
import { createBrowserRefreshCoordinator, createRefreshCoordinator } from './refresh-coordinator';
import { isSessionExpiring } from './session-record';
import { readSession, saveTokens } from './session-store';

const coordinator = createRefreshCoordinator();
const browserCoordinator = createBrowserRefreshCoordinator();

/**
 * Points the three API clients at an organization. The organization is fixed here, so a
 * request started before a switch keeps reading and writing that organization's tokens.
 */
export function configureApiForOrganization(config: RuntimeConfig): void {
  const desktop = isDesktopEnvironment();
  const organizationId = desktop ? getActiveId() : null;
  const stillActive = () => !desktop || getActiveId() === organizationId;
  configureApiClient({
    baseURL: config.apiBaseUrl,
    chatBaseURL: config.chatApiUrl,
    notificationBaseURL: effectiveNotificationBase(config),
    readSession: () => readSession(organizationId),
    saveTokens: (update) => saveTokens(update, organizationId),
    isSessionExpiring: (session) => isSessionExpiring(session),
    onSessionExpired: () => {
      if (stillActive()) dispatchAuthEvent(SESSION_EXPIRED_EVENT);
    },
    onPasswordChangeRequired: () => {
      if (stillActive()) dispatchAuthEvent(PASSWORD_CHANGE_REQUIRED_EVENT);
    },
    // Desktop windows take turns under the host's lease, browser tabs under a Web Lock.
    coordinateRefresh:
      desktop && organizationId
        ? (input) => coordinator.run({ organizationId, ...input })
        : (input) => browserCoordinator.run({ organizationId: organizationId ?? 'browser', ...input }),
  });
}
