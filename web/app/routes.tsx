import { Navigate, Outlet, type RouteObject } from 'react-router-dom';
import { FullPageLoading } from '../core/shell/full-page-loading';
import { AdminRoute, GuestRoute, ProtectedRoute } from '../core/shell/guards';
import { RouteErrorPage } from '../core/shell/page-error';
import { lazyPage as page } from './lazy-page';
import { RootGate } from './root-gate';

// One element for the routes of one page, so moving between them keeps the page mounted.
const chatPage = page(() => import('./modules/chat-page'));
const whiteboardPage = page(() => import('./modules/whiteboard-page'));
const assistantPage = page(() => import('./modules/assistant-page'));
const stickyNotePage = page(() => import('./modules/sticky-note-page'));
const highlightAdministration = page(() => import('../workspace/highlights/admin-routes'));

/** The protected frame: only for a signed-in person. */
function ProtectedFrame() {
  return (
    <ProtectedRoute>
      <Outlet />
    </ProtectedRoute>
  );
}

export const routes: RouteObject[] = [
  {
    element: <RootGate />,
    errorElement: <RouteErrorPage />,
    hydrateFallbackElement: <FullPageLoading />,
    children: [
      { path: '/404', ...page(() => import('../core/shell/not-found-page')) },
      { path: '/about', ...page(() => import('../core/shell/about-page')) },
      {
        element: <GuestRoute />,
        children: [
          { path: '/auth/login', element: <Navigate to="/auth/login/psw" replace /> },
          { path: '/auth/server-setup', ...page(() => import('../core/auth/server-setup-page')) },
          { path: '/auth/login/psw', ...page(() => import('../core/auth/login-password-page')) },
          { path: '/auth/login/otp', ...page(() => import('../core/auth/otp-page')) },
          { path: '/auth/forgot-password', ...page(() => import('../core/auth/forgot-password-page')) },
        ],
      },
      {
        element: <ProtectedFrame />,
        children: [
          { path: '/auth/change-password-required', ...page(() => import('../core/auth/change-password-page')) },
          {
            // Everything that runs for the signed-in person (live channel, calls, uploads) is mounted
            // once here, above the panel and the account pages, so moving between them stops none of it.
            ...page(() => import('./signed-in-frame')),
            children: [
              // The calendar outside the panel holds the person's own dates and notes: signed-in only.
              { path: '/calendar', ...page(() => import('./modules/calendar-page')) },
              // The board outside the panel frame still needs a signed-in person.
              { path: '/sticky-note', ...stickyNotePage },
              {
                path: '/panel',
                ...page(() => import('./panel/panel-frame')),
                children: [
                  { index: true, element: <Navigate to="/panel/chat" replace /> },
                  { path: 'chat', ...chatPage },
                  { path: 'chat/:conversationId', ...chatPage },
                  { path: 'messages', ...page(() => import('./modules/messages-page')) },
                  { path: 'compose', ...page(() => import('./modules/compose-page')) },
                  { path: 'highlights', ...page(() => import('./modules/highlights-page')) },
                  { path: 'sticky-note', ...stickyNotePage },
                  { path: 'calendar', ...page(() => import('./modules/calendar-page')) },
                  { path: 'whiteboard', ...whiteboardPage },
                  { path: 'whiteboard/:boardId', ...whiteboardPage },
                  { path: 'files', ...page(() => import('./modules/files-page')) },
                  { path: 'assistant', ...assistantPage },
                  { path: 'assistant/:sessionId', ...assistantPage },
                ],
              },
              {
                path: '/account',
                ...page(() => import('./account/account-frame')),
                children: [
                  { index: true, element: <Navigate to="/account/profile" replace /> },
                  { path: 'profile', ...page(() => import('../account/profile/profile-page')) },
                  { path: 'notifications', ...page(() => import('../account/notifications/notifications-page')) },
                  { path: 'sessions', ...page(() => import('../account/sessions/sessions-page')) },
                  { path: 'api-keys', ...page(() => import('../account/api-keys/api-keys-page')) },
                  { path: 'encryption-keys', ...page(() => import('../account/encryption-key-page')) },
                  { path: 'signatures', ...page(() => import('../account/signatures/signatures-page')) },
                  {
                    element: <AdminRoute />,
                    children: [
                      { path: 'users', ...page(() => import('../account/admin/users-page')) },
                      { path: 'groups', ...page(() => import('../account/admin/groups-page')) },
                      { path: 'templates', ...page(() => import('../account/templates/templates-page')) },
                      ...['highlights', 'highlights/:highlightId/pages', 'highlights/:highlightId/pages/new', 'highlights/:highlightId/pages/:pageId/edit'].map(
                        (path) => ({ path, ...highlightAdministration }),
                      ),
                    ],
                  },
                ],
              },
            ],
          },
        ],
      },
      { path: '/', element: <Navigate to="/panel" replace /> },
      { path: '/whiteboard-test', ...page(() => import('./modules/whiteboard-test-page')) },
      { path: '*', ...page(() => import('../core/shell/not-found-page')) },
    ],
  },
];
