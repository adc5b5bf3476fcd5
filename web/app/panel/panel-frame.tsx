import { Menu } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { Outlet, useLocation } from 'react-router-dom';
import { CallHeaderActions } from '../../calls';
import { readItem, writeItem } from '../../core/config/local-store';
import { SIDEBAR_COLLAPSED_KEY } from '../../core/config/storage-keys';
import { useNarrowLayout } from '../../core/shell/layout';
import { currentModule, sidebarModule } from '../workspace-modules';
import { ModuleRail } from './module-rail';
import { ModuleSidebarSlot } from './module-sidebar-slot';
import { PanelMenuContext } from '../../core/shell/panel/panel-menu';
import { ShareDockSlot } from './share-dock-slot';

/** The panel: module rail, the current module's sidebar and the page. */
export function PanelFrame() {
  const { pathname, search } = useLocation();
  const narrow = useNarrowLayout();
  const [menuOpen, setMenuOpen] = useState(false);
  const [collapsed, setCollapsed] = useState(() => readItem(SIDEBAR_COLLAPSED_KEY) === 'true');
  const module = currentModule(pathname);
  const sidebar = sidebarModule(pathname);
  const onConversation = /^\/panel\/chat\/[^/]+/.test(pathname);
  const conversationId = onConversation ? decodeURIComponent(pathname.split('/')[3]!) : null;
  const openMenu = useCallback(() => setMenuOpen(true), []);

  // The sheet closes after a choice (any navigation), and when the window grows past the breakpoint.
  useEffect(() => setMenuOpen(false), [pathname, search, narrow]);
  useEffect(() => {
    if (!menuOpen) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setMenuOpen(false);
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [menuOpen]);

  const toggleSidebar = () => {
    writeItem(SIDEBAR_COLLAPSED_KEY, String(!collapsed));
    setCollapsed(!collapsed);
  };
  const showSidebar = Boolean(sidebar.sidebar) && (narrow ? menuOpen : !collapsed);

  return (
    <PanelMenuContext.Provider value={openMenu}>
      <div className={`panel ${menuOpen ? 'menu-open' : ''}`}>
        <ModuleRail
          onNavigate={() => setMenuOpen(false)}
          sidebar={sidebar.sidebar && !narrow ? { collapsed, toggle: toggleSidebar } : undefined}
        />
        {sidebar.sidebar && (
          <aside className="sidebar" aria-label={sidebar.label} hidden={!showSidebar}>
            <ModuleSidebarSlot module={sidebar} />
          </aside>
        )}
        {narrow && menuOpen && <div className="panel-scrim" aria-hidden="true" onClick={() => setMenuOpen(false)} />}
        <div className="content">
          {!onConversation && (
            <div className="topbar">
              <button type="button" className="btn icon-btn" aria-label="باز کردن منو" title="باز کردن منو" onClick={openMenu}>
                <Menu size={20} aria-hidden />
              </button>
              <strong>{module?.label ?? 'BraxoDesk'}</strong>
            </div>
          )}
          {conversationId && <CallHeaderActions conversationId={conversationId} />}
          <Outlet />
          <ShareDockSlot />
        </div>
      </div>
    </PanelMenuContext.Provider>
  );
}

export const Component = PanelFrame;
