import { Menu } from 'lucide-react';
import { lazy, Suspense, useState } from 'react';
import { Outlet, useLocation } from 'react-router-dom';
import { ErrorBoundary } from '../page-error';
import { currentModule } from '../workspace-modules';
import { ModuleRail } from './module-rail';

const ModuleSidebar = lazy(() => import('../modules/module-sidebar').then((module) => ({ default: module.ModuleSidebar })));

function SidebarSkeleton() {
  return (
    <div aria-hidden="true">
      <div className="skeleton" style={{ width: '60%' }} />
      <div className="skeleton" />
      <div className="skeleton" style={{ width: '80%' }} />
    </div>
  );
}

/** The panel: module rail, the current module's sidebar and the page. */
export function PanelFrame() {
  const { pathname } = useLocation();
  const [menuOpen, setMenuOpen] = useState(false);
  const module = currentModule(pathname);
  const onConversation = /^\/panel\/chat\/[^/]+/.test(pathname);
  return (
    <div className={`panel ${menuOpen ? 'menu-open' : ''}`}>
      <ModuleRail onNavigate={() => setMenuOpen(false)} />
      <aside className="sidebar">
        <ErrorBoundary>
          <Suspense fallback={<SidebarSkeleton />}>
            <ModuleSidebar pathname={pathname} />
          </Suspense>
        </ErrorBoundary>
      </aside>
      <div className="content">
        {!onConversation && (
          <div className="topbar">
            <button type="button" className="btn" aria-label="باز کردن منو" onClick={() => setMenuOpen((open) => !open)}>
              <Menu size={20} aria-hidden />
            </button>
            <strong>{module?.label ?? 'BraxoDesk'}</strong>
          </div>
        )}
        <Outlet />
      </div>
    </div>
  );
}

export const Component = PanelFrame;
