import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useState } from 'react';
import { toast } from 'sonner';
import { effectiveNotificationBase, getRuntimeConfig } from '../../core/config/runtime-config';
import { isDesktopEnvironment } from '../../core/host/host-bridge';
import { getActiveId } from '../../core/profiles/profile-store';
import { useAuth } from '../../core/session/auth-provider';
import { readSession } from '../../core/session/session-store';
import { currentRoute, navigateInPage } from '../../core/shell/navigation';
import { targetForRoute } from '../../core/shell/notification-targets';
import { tokenClaims } from '../service/service-sessions';
import { createBrowserBinding, type BindingContext, type BrowserBinding } from './browser-binding';
import { NotificationCards } from './notification-cards';
import { leaderKey, presenceKey } from './tab-election';

function bindingContext(personId: string | undefined): BindingContext | null {
  if (!personId) return null;
  const activeId = getActiveId();
  const sessionId = tokenClaims(readSession(activeId)?.access_token)?.session_id;
  if (typeof sessionId !== 'string' || sessionId === '') return null;
  const config = getRuntimeConfig();
  return {
    personId,
    sessionId,
    organizationId: activeId ?? config.apiBaseUrl,
    organizationName: config.appEnvTitle,
    apiOrigin: effectiveNotificationBase(config),
  };
}

/** Notifications of the browser page: one tab per session connects and shows them. */
export function BrowserNotifications() {
  const { user, profile } = useAuth();
  const client = useQueryClient();
  const [binding, setBinding] = useState<BrowserBinding | null>(null);
  const ready = !isDesktopEnvironment() && profile !== null && profile.mustChangePassword !== true;
  const context = ready ? bindingContext(user?.id) : null;
  const contextKey = context ? JSON.stringify(context) : null;

  useEffect(() => {
    if (!contextKey) return;
    const created = createBrowserBinding(JSON.parse(contextKey) as BindingContext, {
      client,
      navigate: navigateInPage,
      focusedTarget: () => {
        const target = targetForRoute(currentRoute());
        const organizationId = (JSON.parse(contextKey) as BindingContext).organizationId;
        return target ? { organizationId, target } : null;
      },
      toastError: (message) => toast.error(message),
    });
    const report = () => created.reportState();
    const onStorage = (event: StorageEvent) => {
      if (event.key === null || event.key === leaderKey(sessionId) || event.key === presenceKey(sessionId)) report();
    };
    const sessionId = (JSON.parse(contextKey) as BindingContext).sessionId;
    window.addEventListener('storage', onStorage);
    document.addEventListener('visibilitychange', report);
    window.addEventListener('focus', report);
    window.addEventListener('blur', report);
    window.addEventListener('popstate', report);
    window.addEventListener('pagehide', created.dispose);
    created.start();
    setBinding(created);
    return () => {
      document.removeEventListener('visibilitychange', report);
      window.removeEventListener('focus', report);
      window.removeEventListener('blur', report);
      window.removeEventListener('popstate', report);
      window.removeEventListener('pagehide', created.dispose);
      window.removeEventListener('storage', onStorage);
      created.dispose();
      setBinding(null);
    };
  }, [contextKey, client]);

  return binding ? <NotificationCards binding={binding} /> : null;
}
