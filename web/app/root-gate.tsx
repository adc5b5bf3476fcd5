import { useCallback, useEffect, useState } from 'react';
import { Navigate, Outlet, useLocation } from 'react-router-dom';
import { isConfigured } from '../core/config/runtime-config';
import { isDesktopEnvironment } from '../core/host/host-bridge';
import { discardDesktopHydration, hydrateDesktopProfiles, type HydrationResult } from '../core/profiles/desktop-hydration';
import { announceSession, readSession } from '../core/session/session-store';

function DesktopRootGate() {
  const location = useLocation();
  const [result, setResult] = useState<HydrationResult | null>(null);

  const run = useCallback(() => {
    setResult(null);
    let current = true;
    void hydrateDesktopProfiles().then((outcome) => {
      if (!current) return;
      announceSession();
      setResult(outcome);
    });
    return () => {
      current = false;
    };
  }, []);

  useEffect(run, [run]);

  if (result === null) {
    return (
      <div className="full-page" role="status">
        در حال آماده‌سازی سازمان‌ها…
      </div>
    );
  }
  if (result.status === 'blocked') {
    return (
      <div className="full-page" role="alert">
        <p>{result.message || 'راه‌اندازی سازمان دسکتاپ نیاز به توجه دارد'}</p>
        <button
          type="button"
          className="btn btn-primary"
          onClick={() => {
            discardDesktopHydration();
            run();
          }}
        >
          تلاش دوباره
        </button>
      </div>
    );
  }
  const onSetup = location.pathname === '/auth/server-setup';
  if (!isConfigured()) return onSetup ? <Outlet /> : <Navigate to="/auth/server-setup" replace />;
  const adding = new URLSearchParams(location.search).has('add');
  if (onSetup && !adding && readSession()?.user) return <Navigate to="/panel" replace />;
  return <Outlet />;
}

/** Wraps every route. The desktop first brings the host's organizations in; the browser passes. */
export function RootGate() {
  return isDesktopEnvironment() ? <DesktopRootGate /> : <Outlet />;
}
