import { ModuleEmptyState } from './module-empty-state';

export function AssistantPage() {
  return <ModuleEmptyState title="دستیار" />;
}

export const Component = AssistantPage;
