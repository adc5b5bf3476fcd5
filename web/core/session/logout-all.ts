import { z } from 'zod';
import { removeItem } from '../config/local-store';
import { SESSION_KEY, scopedSessionKey } from '../config/storage-keys';
import { invokeHost } from '../host/host-bridge';
import { sendToNotificationService } from '../host/notification-service-messages';
import { bringWindowForward } from '../host/shell-commands';
import { getActiveId, listProfiles } from '../profiles/profile-store';
import { loadPage } from '../shell/navigation';
import { clearSession } from './session-store';

/** The tray's "sign out of all accounts": every organization's session goes, then the sign-in page. */
export async function signOutOfAllOrganizations(logout: () => Promise<void>): Promise<void> {
  await bringWindowForward().catch(() => undefined);
  try {
    await logout();
  } catch (error) {
    console.error('Active Organization logout failed during logout-all', error);
  }
  const activeId = getActiveId();
  const profiles = listProfiles();
  for (const profile of profiles) {
    removeItem(scopedSessionKey(profile.id));
    if (profile.id === activeId) removeItem(SESSION_KEY);
  }
  clearSession();
  if (activeId) {
    try {
      await invokeHost('delete_notification_session_for_logout', { organizationId: activeId }, z.unknown());
    } catch (error) {
      console.error('Active vault Session delete failed during logout-all', error);
    }
  }
  await Promise.all(
    profiles.map((profile) =>
      sendToNotificationService({ type: 'organization-logout', organizationId: profile.id }).catch((error: unknown) =>
        console.error('Failed to reconcile the desktop Notification Service', error),
      ),
    ),
  );
  loadPage('/auth/login/psw');
}
