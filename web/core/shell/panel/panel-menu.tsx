import { Menu } from 'lucide-react';
import { createContext, useContext } from 'react';
import { useNarrowLayout } from '../layout';

/** Opens the narrow layout's sheet with the rail and the module sidebar. */
export const PanelMenuContext = createContext<(() => void) | null>(null);

/**
 * The menu button "باز کردن منو", shown only in the narrow layout: for pages that hide the top bar
 * (an open conversation) and place it in their own header.
 */
export function PanelMenuButton({ className = 'btn icon-btn' }: { className?: string }) {
  const open = useContext(PanelMenuContext);
  const narrow = useNarrowLayout();
  if (!open || !narrow) return null;
  return (
    <button type="button" className={className} aria-label="باز کردن منو" title="باز کردن منو" onClick={open}>
      <Menu size={20} aria-hidden />
    </button>
  );
}
