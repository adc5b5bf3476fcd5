import { ModuleEmptyState } from './module-empty-state';

export function HighlightsPage() {
  return <ModuleEmptyState title="هایلایتها" />;
}

export const Component = HighlightsPage;
