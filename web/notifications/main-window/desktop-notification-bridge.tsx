import { useEffect } from 'react';
import { toast } from 'sonner';
import { z } from 'zod';
import { callEndpoint } from '../../core/api/endpoint';
import { isDesktopEnvironment } from '../../core/host/host-bridge';
import { getActiveId, listProfiles } from '../../core/profiles/profile-store';
import { switchOrganization } from '../../core/session/organization-switch';
import { loadPage, navigateInPage } from '../../core/shell/navigation';
import { listHostProfiles, upsertHostProfile } from '../../core/profiles/host-profiles';
import { DesktopSettingsStore } from '../engine/desktop-settings';
import { listenIpc, sendIpc } from '../ipc/channels';
import { DesktopNotificationView } from './desktop-view';
import { answerServiceAction } from './action-answer';
import { createActionDispatcher, type NotificationCallActions } from './action-dispatcher';
import { invokeShell } from '../ipc/window-shell';

const NO_CALLS: NotificationCallActions = {
  activeCall: () => null,
  confirmLeave: () => true,
  leaveCall: async () => {},
  answerRing: async (liveRoomId) => {
    throw new Error(`No call layer to answer live room "${liveRoomId}"`);
  },
  declineRing: async () => {},
};
let callActions = NO_CALLS;

/** The calls' part of notification actions, handed in by the app that composes calls and this bridge. */
export function provideNotificationCallActions(actions: NotificationCallActions): void {
  callActions = actions;
}

const dispatcher = createActionDispatcher({
  bringForward: async () => {
    await invokeShell('window.show');
    await invokeShell('window.unminimize');
    await invokeShell('window.set_focus');
  },
  activeOrganizationId: getActiveId,
  switchOrganization: async (organizationId) => {
    const profile = listProfiles().find((entry) => entry.id === organizationId);
    if (!profile) return false;
    // The target's route is loaded right after, which is the page load the switch needs.
    const result = await switchOrganization(profile, { navigate: () => {}, reload: () => {} });
    return !result.requiresLogin;
  },
  navigate: navigateInPage,
  loadPage,
  get calls() {
    return callActions;
  },
  sendReply: async (conversationId, text, replyToId) => {
    // Chat's code loads only when a reply is sent.
    const [{ sendMessage }, { captionHtml }, { newClientId }] = await Promise.all([
      import('../../chat/api'),
      import('../../chat/attachments/file-send'),
      import('../../core/api/value-formats'),
    ]);
    await sendMessage(conversationId, { id: newClientId(), content: captionHtml(text), replyToId, attachmentIds: [] });
  },
  markAlertRead: async (alertId) => {
    await callEndpoint(
      'notification',
      { method: 'PATCH', url: `/v1/notifications/me/alerts/${encodeURIComponent(alertId)}`, data: { read: true } },
      z.unknown(),
    );
  },
});

/** The workspace window's view of the background service, shown on the notifications page. */
export const desktopNotificationView = new DesktopNotificationView({
  listProfiles: listHostProfiles,
  upsertProfile: upsertHostProfile,
  profilesChanged: () => sendIpc('mainToService', { version: 1, type: 'profiles-changed' }),
  settings: new DesktopSettingsStore(),
});

/** Opens an organization's alert list from the notifications page, as a notification click would. */
export function openAlertList(organizationId: string): Promise<unknown> {
  return dispatcher.dispatch(crypto.randomUUID(), { type: 'open-target', target: { organizationId, target: { type: 'alert-list' } } });
}

/** The workspace window's end of the notification channels (desktop only). */
export function DesktopNotificationBridge() {
  useEffect(() => {
    if (!isDesktopEnvironment()) return;
    let unlisten: () => void = () => {};
    desktopNotificationView.hydrate().catch((error: unknown) => console.error('Failed to load desktop notification profiles', error));
    try {
      unlisten = listenIpc('serviceToMain', (message) => {
        if (message.type === 'runtime-state') {
          desktopNotificationView.applyRuntimeState(message.profiles, message.connections);
          return;
        }
        void answerServiceAction(message.requestId, message.action, {
          dispatch: dispatcher.dispatch,
          answer: (requestId, result) => sendIpc('mainToService', { version: 1, type: 'action-result', requestId, result }).catch(() => undefined),
          prompt: (text) => window.prompt(text),
          replyFailed: (text) => toast.error(text),
        });
      });
    } catch (error) {
      console.error('Failed to register desktop notification bridge', error);
      return;
    }
    sendIpc('mainToService', { version: 1, type: 'profiles-changed' }).catch((error: unknown) =>
      console.error('Failed to reconcile the desktop Notification Service', error),
    );
    return unlisten;
  }, []);
  return null;
}

