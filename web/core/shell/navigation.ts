import { isDesktopEnvironment } from '../host/host-bridge';

/**
 * The desktop's pages come from the window shell's embedded assets, which serve files only, so
 * routes live in the location's hash there; the browser page uses real paths.
 */
export function usesHashRoutes(): boolean {
  return isDesktopEnvironment();
}

/** The route the window shows now, with its query. */
export function currentRoute(): string {
  if (usesHashRoutes()) return window.location.hash.replace(/^#/, '') || '/';
  return `${window.location.pathname}${window.location.search}`;
}

function locationFor(route: string): string {
  return usesHashRoutes() ? `${window.location.pathname}${window.location.search}#${route}` : route;
}

/** Loads a route as a new page, so the whole client starts again from there. */
export function loadPage(route: string): void {
  const target = locationFor(route);
  if (usesHashRoutes()) {
    window.location.replace(target);
    window.location.reload();
  } else {
    window.location.assign(target);
  }
}

/** Replaces the current page with a route, leaving no history entry behind. */
export function replacePage(route: string): void {
  const target = locationFor(route);
  window.location.replace(target);
  if (usesHashRoutes()) window.location.reload();
}

export function reloadPage(): void {
  window.location.reload();
}

let inPageNavigator: ((route: string) => void) | null = null;

/** The router's navigation, for code outside the routes (notification clicks). Returns the withdrawal. */
export function setInPageNavigator(navigate: (route: string) => void): () => void {
  inPageNavigator = navigate;
  return () => {
    if (inPageNavigator === navigate) inPageNavigator = null;
  };
}

/**
 * Goes to a route inside the running page, so a call, pending writes and requests on their way
 * carry on; before the router is up the route is loaded as a page.
 */
export function navigateInPage(route: string): void {
  if (inPageNavigator) inPageNavigator(route);
  else loadPage(route);
}
