import { useEffect, useState, useSyncExternalStore } from 'react';

/**
 * Whether the window's first page is on screen. Work that draws nothing (the notification
 * bridges) waits for it, so its code is fetched after the first screen rather than before it.
 */
let shown = false;
const listeners = new Set<() => void>();

export function markFirstScreenShown(): void {
  if (shown) return;
  shown = true;
  listeners.forEach((listener) => listener());
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Marks the first screen as shown once the component that calls it has rendered. */
export function useMarkFirstScreenShown(): void {
  useEffect(markFirstScreenShown, []);
}

/** True from a moment after the first page has shown (once the browser is idle, at most a second later). */
export function useAfterFirstScreen(): boolean {
  const firstShown = useSyncExternalStore(subscribe, () => shown, () => shown);
  const [after, setAfter] = useState(false);
  useEffect(() => {
    if (!firstShown || after) return;
    const done = () => setAfter(true);
    if (typeof window.requestIdleCallback === 'function') {
      const handle = window.requestIdleCallback(done, { timeout: 1000 });
      return () => window.cancelIdleCallback(handle);
    }
    const timer = setTimeout(done, 200);
    return () => clearTimeout(timer);
  }, [firstShown, after]);
  return after;
}
