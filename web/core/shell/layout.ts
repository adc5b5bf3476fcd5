import { useSyncExternalStore } from 'react';

/**
 * The one breakpoint of the workspace: at this width and below, the rail and the module sidebar
 * leave the page for a sheet opened from the top bar, the account menu becomes a sheet too, and
 * the call stage and mail panels stack. Style sheets follow it through `data-layout="narrow"` on
 * the root element, which `followLayout` keeps up to date, so no style sheet repeats the width.
 */
export const NARROW_MAX_WIDTH_PX = 960;
const NARROW_QUERY = `(max-width: ${NARROW_MAX_WIDTH_PX}px)`;

function narrowQuery(): MediaQueryList | null {
  return typeof window !== 'undefined' && typeof window.matchMedia === 'function' ? window.matchMedia(NARROW_QUERY) : null;
}

function subscribe(onChange: () => void): () => void {
  const query = narrowQuery();
  if (!query) return () => undefined;
  query.addEventListener('change', onChange);
  return () => query.removeEventListener('change', onChange);
}

export function isNarrowLayout(): boolean {
  return narrowQuery()?.matches ?? false;
}

/** True while the window is at or below the breakpoint. */
export function useNarrowLayout(): boolean {
  return useSyncExternalStore(subscribe, isNarrowLayout, () => false);
}

/** Marks the root element with the current layout for the style sheets, from now on. */
export function followLayout(root: HTMLElement = document.documentElement): () => void {
  const apply = () => {
    root.dataset.layout = isNarrowLayout() ? 'narrow' : 'wide';
  };
  apply();
  return subscribe(apply);
}
