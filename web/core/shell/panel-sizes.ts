import { useEffect, useMemo, useRef } from 'react';
import type { Layout } from 'react-resizable-panels';

/** Resized panels are saved this long after the last change. */
export const PANEL_SIZES_SAVE_MS = 500;

/**
 * Two resizable panels' sizes, restored from the last visit and saved 500 ms after the last
 * resize. `read` gives the stored pair (positive numbers, taken as shares of the width); `save`
 * keeps the new pair of percentages. A layout that does not name both panels saves nothing and
 * drops a save still waiting; so does leaving the page before the delay is over.
 */
export function useSavedPanelLayout(
  panels: readonly [string, string],
  read: () => readonly [number, number],
  save: (sizes: [number, number]) => void,
): { layout: Layout; onLayoutChange(layout: Layout): void } {
  const [first, second] = panels;
  // Restored once, when the page opens.
  const layout = useMemo(() => {
    const [a, b] = read();
    const total = a + b;
    return { [first]: (a / total) * 100, [second]: (b / total) * 100 };
  }, []);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => {
    if (timer.current) clearTimeout(timer.current);
  }, []);
  const onLayoutChange = (next: Layout) => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
    const [a, b] = [next[first], next[second]];
    if (a === undefined || b === undefined) return;
    timer.current = setTimeout(() => save([a, b]), PANEL_SIZES_SAVE_MS);
  };
  return { layout, onLayoutChange };
}
