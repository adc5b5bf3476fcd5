import { useEffect, useRef } from 'react';
import { viewerKeyAction, type ViewerKeyAction } from './viewer-state';

/**
 * Keys act on the viewer wherever the focus is while it is open (a slide button that became
 * disabled leaves the focus on the page's body). Escape is left to the dialog, which closes.
 */
export function useViewerKeys(onAction: (action: Exclude<ViewerKeyAction, 'close'>) => boolean): void {
  const latest = useRef(onAction);
  latest.current = onAction;
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
      const action = viewerKeyAction(event.key, 'rtl');
      if (action && action !== 'close' && latest.current(action)) event.preventDefault();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);
}
