import { useEffect } from 'react';
import { z } from 'zod';
import { listenHost, isDesktopEnvironment } from '../host/host-bridge';
import { bringWindowForward } from '../host/shell-commands';
import { isOrganizationId } from '../profiles/organization-id';
import { getActiveId, listProfiles } from '../profiles/profile-store';
import { useAuth } from '../session/auth-provider';
import { signOutOfAllOrganizations } from '../session/logout-all';
import { switchOrganization } from '../session/organization-switch';

export const trayEventSchema = z.discriminatedUnion('type', [
  z.strictObject({
    version: z.literal(1),
    type: z.literal('organization-selected'),
    action: z.strictObject({ type: z.literal('switch-organization'), organizationId: z.string().refine(isOrganizationId) }),
  }),
  z.strictObject({ version: z.literal(1), type: z.literal('logout-all') }),
]);

/** Acts on the tray menu's choices, which the host sends to the workspace window. */
export function TrayEvents() {
  const { logout } = useAuth();
  useEffect(() => {
    if (!isDesktopEnvironment()) return;
    return listenHost('braxo:notification-tray', trayEventSchema, (event) => {
      if (event.type === 'logout-all') {
        void signOutOfAllOrganizations(logout);
        return;
      }
      const organizationId = event.action.organizationId;
      void bringWindowForward().catch(() => undefined);
      if (organizationId === getActiveId()) return;
      const profile = listProfiles().find((entry) => entry.id === organizationId);
      if (!profile) return;
      switchOrganization(profile).catch((error: unknown) => console.error('Organization switch failed', error));
    });
  }, [logout]);
  return null;
}
