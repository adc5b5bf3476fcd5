import { lazy, Suspense, useState, type ComponentType } from 'react';
import { useLocation, type RouteObject } from 'react-router-dom';
import { useMarkFirstScreenShown } from '../core/shell/first-screen';
import { FullPageLoading } from '../core/shell/full-page-loading';
import { ErrorBoundary } from '../core/shell/page-error';

export type PageModule = { Component: ComponentType };

/**
 * A route's element for a page of its own chunk, loaded when the page is first rendered: not when
 * its route merely matches, so a signed-out visit to /panel loads the sign-in page and not the
 * panel behind the guard that turns it away. The page has its own error boundary: one that fails
 * to load or render shows the error view in its place while the frames around it (the rail, a
 * call) stay; "تلاش مجدد" renders that page again, fetching its code again if that had failed.
 */
export function lazyPage(load: () => Promise<PageModule>): Pick<RouteObject, 'element'> {
  const loadComponent = () => lazy(async () => ({ default: (await load()).Component }));
  let Loaded = loadComponent();
  function Page() {
    useMarkFirstScreenShown();
    return <Loaded />;
  }
  function Boundary() {
    const { pathname } = useLocation();
    const [attempt, setAttempt] = useState(0);
    const retry = () => {
      Loaded = loadComponent();
      setAttempt(attempt + 1);
    };
    return (
      <ErrorBoundary key={attempt} resetKey={pathname} onRetry={retry}>
        <Suspense fallback={<FullPageLoading />}>
          <Page />
        </Suspense>
      </ErrorBoundary>
    );
  }
  return { element: <Boundary /> };
}
