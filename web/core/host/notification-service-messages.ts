import { emitToWindow } from './shell-commands';

/** The channel from the workspace window to the background notification window. */
export const MAIN_TO_SERVICE_EVENT = 'braxo:notification-main:service';
export const NOTIFICATION_SERVICE_WINDOW = 'notification-service';

export type MainToServiceMessage =
  | { version: 1; type: 'profiles-changed'; organizationId?: string }
  | { version: 1; type: 'active-organization-changed'; organizationId: string | null }
  | { version: 1; type: 'organization-logout'; organizationId: string };

type WithoutVersion<T> = T extends unknown ? Omit<T, 'version'> : never;

export function sendToNotificationService(message: WithoutVersion<MainToServiceMessage>): Promise<void> {
  return emitToWindow(NOTIFICATION_SERVICE_WINDOW, MAIN_TO_SERVICE_EVENT, { version: 1, ...message });
}
