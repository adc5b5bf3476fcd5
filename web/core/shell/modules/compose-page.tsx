import { ModuleEmptyState } from './module-empty-state';

export function ComposePage() {
  return <ModuleEmptyState title="پیامها" />;
}

export const Component = ComposePage;
