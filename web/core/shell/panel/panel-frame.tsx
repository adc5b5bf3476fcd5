import { Menu } from 'lucide-react';
import { lazy, Suspense, useState } from 'react';
import { Outlet, useLocation } from 'react-router-dom';
import { CallHeaderActions, CallLayer } from '../../../calls';
import { ChatProviders } from '../../../chat/chat-context';
import { DriveUploadRunner } from '../../../workspace/drive';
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
  const conversationId = onConversation ? decodeURIComponent(pathname.split('/')[3]!) : null;
  // The chat live channel and calls outlive any one page: a call goes on while the user moves around.
  return (
    <ChatProviders>
      <CallLayer>
        <DriveUploadRunner />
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
            {conversationId && <CallHeaderActions conversationId={conversationId} />}
            <Outlet />
          </div>
        </div>
      </CallLayer>
    </ChatProviders>
  );
}

export const Component = PanelFrame;
