import { lazy } from 'react';
import { currentModule, WORKSPACE_MODULES } from '../workspace-modules';

const MailSidebar = lazy(() => import('../../../mail/mail-sidebar'));

/** A module's sidebar content; modules that are not built yet show only their name. */
export function ModuleSidebar({ pathname }: { pathname: string }) {
  const module = currentModule(pathname) ?? WORKSPACE_MODULES.find((entry) => entry.key === 'messages')!;
  if (module.key === 'messages') return <MailSidebar />;
  return <h2 style={{ fontSize: '1rem', marginTop: 0 }}>{module.label}</h2>;
}

export const Component = ModuleSidebar;
