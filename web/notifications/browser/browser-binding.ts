import type { QueryClient } from '@tanstack/react-query';
import { z } from 'zod';
import { getValidAccessToken, recoverAuthentication } from '../../core/api/api-config';
import { callEndpoint } from '../../core/api/endpoint';
import { toTimestamp } from '../../core/api/value-formats';
import { notificationKeys, type NotificationAccount } from '../../core/notification-center';
import { dispatchAuthEvent, SESSION_EXPIRED_EVENT } from '../../core/session/auth-events';
import { systemClock, timerScheduler, type PresentationHandle } from '../engine/engine-types';
import { createEventStore } from '../engine/event-store';
import { NotificationEngine } from '../engine/notification-engine';
import type { ActionType, ScopedTarget } from '../ipc/notification-model';
import { createNotificationSound } from '../presenter/notification-sound';
import { NotificationStreamClient } from '../stream/stream-client';
import { createBrowserActions } from './browser-actions';
import { BrowserPresenter, browserSystemNotifications } from './browser-presenter';
import { readBrowserSettings } from './browser-settings';
import { RuntimeManager } from './runtime-manager';
import { openLeaderChannel, TabElection } from './tab-election';

export const RETENTION_MS = 604_800_000;
export const PRUNE_EVERY_MS = 21_600_000;
export const STORE_UNAVAILABLE = 'ذخیره‌سازی اعلان‌های مرورگر در دسترس نیست';

/** Who and where the page's notifications are for; the binding exists only when all are known. */
export interface BindingContext {
  personId: string;
  sessionId: string;
  organizationId: string;
  organizationName: string;
  apiOrigin: string;
}

export interface BindingDeps {
  client: QueryClient | null;
  navigate(route: string): void;
  focusedTarget(): ScopedTarget | null;
  toastError(message: string): void;
}

const chatUnreadSchema = z.object({ unreadMessages: z.number().int().nonnegative(), unreadConversations: z.number().int().nonnegative() });
const alertSummarySchema = z.object({ unreadAlerts: z.number().int().nonnegative() });

/**
 * The page's notifications in the browser environment: the tabs of a session elect one owner,
 * which alone connects to the stream, runs the engine and shows cards or system notifications.
 */
export function createBrowserBinding(context: BindingContext, deps: BindingDeps) {
  const account: NotificationAccount = { personId: context.personId, organizationId: context.organizationId };
  const listeners = new Set<(presenter: BrowserPresenter | null) => void>();
  let current: { engine: NotificationEngine; presenter: BrowserPresenter } | null = null;
  let storeFailureShown = false;
  const sound = createNotificationSound();
  const actions = createBrowserActions({ organizationId: context.organizationId, navigate: deps.navigate });

  const refreshCenter = () => void deps.client?.invalidateQueries({ queryKey: notificationKeys.account(account) });
  const publish = (presenter: BrowserPresenter | null) => listeners.forEach((listener) => listener(presenter));

  const election = new TabElection({
    sessionId: context.sessionId,
    storage: globalThis.localStorage ?? null,
    channel: openLeaderChannel(),
    isVisible: () => document.visibilityState !== 'hidden',
    focusedTarget: () => (document.hasFocus() ? deps.focusedTarget() : null),
    onLeadershipChange: (leader) => manager.setLeader(leader),
  });

  async function reconcile(): Promise<void> {
    const [alerts, chat] = await Promise.all([
      callEndpoint('notification', { url: '/v1/notifications/me/summary' }, alertSummarySchema),
      callEndpoint('chat', { url: '/v1/chat/conversations/unread-summary' }, chatUnreadSchema),
    ]);
    deps.client?.setQueryData(notificationKeys.summary(account), alerts);
    deps.client?.setQueryData([...notificationKeys.account(account), 'chat', 'unread-summary'], chat);
  }

  const manager = new RuntimeManager({
    onError: (error) => console.error('Browser notification runtime error:', error),
    create: async (isCurrent) => {
      const presenter = new BrowserPresenter({
        allTabsHidden: () => election.allTabsHidden(),
        system: browserSystemNotifications(),
        onSystemClick: (handle, type) => void perform(handle, type),
      });
      const store = createEventStore(
        { personId: context.personId, sessionId: context.sessionId },
        {
          onFailure: () => {
            if (storeFailureShown) return;
            storeFailureShown = true;
            deps.toastError(STORE_UNAVAILABLE);
          },
        },
      );
      const engine = new NotificationEngine({
        store,
        presenter,
        clock: systemClock,
        scheduler: timerScheduler,
        device: {
          state: () => ({
            locked: false,
            focusedTargets: election.focusedTargets(),
            desktopDnd: { enabled: false, until: null },
            previewByOrganization: readBrowserSettings().previewByOrganization,
          }),
        },
        sound: { play: () => (readBrowserSettings().soundEnabled ? sound.play() : undefined) },
        actions: { dispatch: (action) => actions.dispatch(action) },
      });
      const stream = new NotificationStreamClient({
        organizationId: context.organizationId,
        httpOrigin: context.apiOrigin,
        getToken: getValidAccessToken,
        recoverAuthentication,
        accept: async (input) => {
          const result = await engine.accept(input);
          if (result.accepted && !result.duplicate && input.event.alertId) refreshCenter();
          return result;
        },
        onAlertRead: async (alertIds) => {
          await engine.suppressReadAlerts(alertIds);
          refreshCenter();
        },
        onNotificationsRemoved: (eventIds) => engine.removeEvents(context.organizationId, eventIds),
        reconcile,
        onAuthenticationFailure: () => dispatchAuthEvent(SESSION_EXPIRED_EVENT),
        onLinkChange: (up) => (up ? refreshCenter() : undefined),
      });
      const prune = () => engine.prune(toTimestamp(new Date(Date.now() - RETENTION_MS))).catch(() => undefined);
      const pruning = setInterval(prune, PRUNE_EVERY_MS);
      const stop = () => {
        clearInterval(pruning);
        stream.stop();
        engine.dispose();
        presenter.destroy();
        store.close();
        if (current?.engine === engine) {
          current = null;
          publish(null);
        }
      };
      try {
        current = { engine, presenter };
        publish(presenter);
        void prune();
        await engine.drain(context.organizationId);
        if (isCurrent()) await stream.start();
      } catch (error) {
        stop();
        throw error;
      }
      return { stop };
    },
  });

  async function perform(handle: PresentationHandle, type: ActionType): Promise<void> {
    try {
      await current?.engine.perform(handle, type);
    } catch (error) {
      console.error('Browser notification action failed:', error);
    }
  }

  return {
    start: () => election.start(),
    /** The tab's visibility, focus or route changed. */
    reportState: () => election.reportState(),
    perform,
    dismiss: async (handle: PresentationHandle) => {
      await current?.engine.dismiss(handle).catch(() => undefined);
    },
    presenter: () => current?.presenter ?? null,
    onPresenter(listener: (presenter: BrowserPresenter | null) => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    dispose(): void {
      election.destroy();
      manager.dispose();
      listeners.clear();
      deps.client?.removeQueries({ queryKey: notificationKeys.account(account) });
    },
  };
}

export type BrowserBinding = ReturnType<typeof createBrowserBinding>;
