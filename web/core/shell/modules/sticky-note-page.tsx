import { ModuleEmptyState } from './module-empty-state';

export function StickyNotePage() {
  return <ModuleEmptyState title="استیکی" />;
}

export const Component = StickyNotePage;
