import { lazy, Suspense, type ComponentType, type LazyExoticComponent } from 'react';
import { ErrorBoundary } from '../../core/shell/page-error';
import type { SidebarLoader, WorkspaceModule } from '../workspace-modules';

const loaded = new WeakMap<SidebarLoader, LazyExoticComponent<ComponentType>>();

/** One lazy component per loader, so going back to a module does not load or mount it anew. */
function lazySidebar(loader: SidebarLoader): LazyExoticComponent<ComponentType> {
  let component = loaded.get(loader);
  if (!component) {
    // A failed load is forgotten, so coming back to the module tries again.
    component = lazy(() =>
      loader().catch((error: unknown) => {
        loaded.delete(loader);
        throw error;
      }),
    );
    loaded.set(loader, component);
  }
  return component;
}

export function SidebarSkeleton() {
  return (
    <div className="sidebar-skeleton" role="status" aria-label="در حال بارگذاری...">
      <div className="skeleton" style={{ height: '2rem' }} />
      <div className="skeleton" style={{ width: '70%' }} />
      {[0, 1, 2, 3, 4, 5].map((row) => (
        <div key={row} className="skeleton-row">
          <div className="skeleton skeleton-avatar" />
          <div style={{ flex: 1 }}>
            <div className="skeleton" style={{ width: '60%' }} />
            <div className="skeleton" style={{ width: '85%' }} />
          </div>
        </div>
      ))}
    </div>
  );
}

/** The current module's sidebar content, loaded on demand behind a skeleton and an error boundary. */
export function ModuleSidebarSlot({ module }: { module: WorkspaceModule }) {
  if (!module.sidebar) return null;
  const Sidebar = lazySidebar(module.sidebar);
  return (
    <ErrorBoundary key={module.key}>
      <Suspense fallback={<SidebarSkeleton />}>
        <Sidebar />
      </Suspense>
    </ErrorBoundary>
  );
}
