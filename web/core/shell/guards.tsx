import { useSyncExternalStore, type ReactNode } from 'react';
import { Navigate, Outlet, useLocation } from 'react-router-dom';
import { isConfigured } from '../config/runtime-config';
import { isDesktopEnvironment } from '../host/host-bridge';
import { isServerFlowActive, subscribeServerFlags } from '../profiles/server-flags';
import { useAuth } from '../session/auth-provider';
import { FullPageLoading } from './full-page-loading';
import {
  adminRouteDecision,
  guestRouteDecision,
  protectedRouteDecision,
  type GuardDecision,
  type GuardInput,
} from './guard-rules';

function useGuardInput(): GuardInput {
  const auth = useAuth();
  const location = useLocation();
  const serverFlowActive = useSyncExternalStore(subscribeServerFlags, isServerFlowActive);
  return {
    loading: auth.loading,
    serverFlowActive,
    authenticated: auth.authenticated,
    mustChangePassword: auth.profile?.mustChangePassword === true,
    desktop: isDesktopEnvironment(),
    configured: isConfigured(),
    pathname: location.pathname,
    search: location.search,
  };
}

function Decide({ decision, children }: { decision: GuardDecision; children: ReactNode }) {
  if (decision.kind === 'loading') return <FullPageLoading />;
  if (decision.kind === 'redirect') return <Navigate to={decision.to} replace state={decision.from ? { from: decision.from } : undefined} />;
  return <>{children}</>;
}

export function GuestRoute() {
  return (
    <Decide decision={guestRouteDecision(useGuardInput())}>
      <Outlet />
    </Decide>
  );
}

export function ProtectedRoute({ children }: { children?: ReactNode }) {
  return <Decide decision={protectedRouteDecision(useGuardInput())}>{children ?? <Outlet />}</Decide>;
}

export function AdminRoute() {
  const { profile } = useAuth();
  return (
    <Decide decision={adminRouteDecision(profile)}>
      <Outlet />
    </Decide>
  );
}
