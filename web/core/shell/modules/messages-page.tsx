import { ModuleEmptyState } from './module-empty-state';

export function MessagesPage() {
  return <ModuleEmptyState title="پیامها" />;
}

export const Component = MessagesPage;
