import { QueryClientProvider } from '@tanstack/react-query';
import { lazy, Suspense, useState } from 'react';
import { createBrowserRouter, createHashRouter, RouterProvider } from 'react-router-dom';
import { Toaster } from 'sonner';
import { createQueryClient, setSharedQueryClient } from '../api/query-client';
import { AuthProvider } from '../session/auth-provider';
import { usesHashRoutes } from './navigation';
import { useAfterFirstScreen } from './first-screen';
import { ProfileSync } from './profile-sync';
import { routes } from './routes';
import { ThemeProvider, useTheme } from './theme';
import { TrayEvents } from './tray-events';
import { UpdateCard } from './update-card';

// The notification bridges draw nothing and are not needed for the first screen, so their code
// is fetched once that screen is shown and stays off the start path.
const BrowserNotifications = lazy(() =>
  import('../../notifications/browser/browser-notifications').then((module) => ({ default: module.BrowserNotifications })),
);
const DesktopNotificationBridge = lazy(() =>
  import('../../notifications/main-window/desktop-notification-bridge').then((module) => ({
    default: module.DesktopNotificationBridge,
  })),
);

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
