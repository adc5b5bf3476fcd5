import { ModuleEmptyState } from './module-empty-state';

export function FilesPage() {
  return <ModuleEmptyState title="فضای من" />;
}

export const Component = FilesPage;
