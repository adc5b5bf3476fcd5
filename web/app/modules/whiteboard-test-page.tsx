import { ModuleEmptyState } from '../../core/shell/modules/module-empty-state';

export function WhiteboardTestPage() {
  return <ModuleEmptyState title="وایت بورد" />;
}

export const Component = WhiteboardTestPage;
