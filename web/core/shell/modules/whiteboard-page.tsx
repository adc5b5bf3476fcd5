import { ModuleEmptyState } from './module-empty-state';

export function WhiteboardPage() {
  return <ModuleEmptyState title="وایت بورد" />;
}

export const Component = WhiteboardPage;
