import { QueryClientProvider } from '@tanstack/react-query';
import { lazy, Suspense, useEffect, useState } from 'react';
import { createBrowserRouter, createHashRouter, RouterProvider } from 'react-router-dom';
import { Toaster } from 'sonner';
import { createQueryClient, setSharedQueryClient } from '../core/api/query-client';
import { AuthProvider } from '../core/session/auth-provider';
import { navigateInPage, setInPageNavigator, usesHashRoutes } from '../core/shell/navigation';
import { useAfterFirstScreen } from '../core/shell/first-screen';
import { ProfileSync } from '../core/shell/profile-sync';
import { routes } from './routes';
import { ThemeProvider, useTheme } from '../core/shell/theme';
import { TrayEvents } from '../core/shell/tray-events';
import { UpdateCard } from '../core/shell/update-card';

// The notification bridges draw nothing and are not needed for the first screen, so their code
// is fetched once that screen is shown and stays off the start path.
const BrowserNotifications = lazy(() =>
  import('../notifications/browser/browser-notifications').then((module) => ({ default: module.BrowserNotifications })),
);
const DesktopNotificationBridge = lazy(async () => {
  // Only the calls' notification face: the call views themselves load with the signed-in frame.
  const [bridge, calls] = await Promise.all([
    import('../notifications/main-window/desktop-notification-bridge'),
    import('../calls/main-window-calls'),
  ]);
  bridge.provideNotificationCallActions(calls.mainWindowCallActions(navigateInPage));
  return { default: bridge.DesktopNotificationBridge };
});

function ThemedToaster() {
  const { resolvedTheme } = useTheme();
  return <Toaster position="bottom-left" dir="rtl" theme={resolvedTheme} richColors closeButton />;
}

function NotificationBridges() {
  if (!useAfterFirstScreen()) return null;
  return (
    <Suspense fallback={null}>
      <DesktopNotificationBridge />
      <BrowserNotifications />
    </Suspense>
  );
}

/** The workspace window: process-wide state outermost, then the routes. */
export function WorkspaceApp() {
  const [queryClient] = useState(() => {
    const client = createQueryClient();
    setSharedQueryClient(client);
    return client;
  });
  const [router] = useState(() => (usesHashRoutes() ? createHashRouter(routes) : createBrowserRouter(routes)));
  useEffect(() => setInPageNavigator((route) => void router.navigate(route)), [router]);
  return (
    <AuthProvider>
      <ThemeProvider>
        <QueryClientProvider client={queryClient}>
          <ThemedToaster />
          <UpdateCard />
          <TrayEvents />
          <NotificationBridges />
          <ProfileSync />
          <RouterProvider router={router} />
        </QueryClientProvider>
      </ThemeProvider>
    </AuthProvider>
  );
}
