import { ModuleEmptyState } from './module-empty-state';

export function CalendarPage() {
  return <ModuleEmptyState title="تقویم" />;
}

export const Component = CalendarPage;
