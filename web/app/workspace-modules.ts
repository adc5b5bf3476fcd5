import type { ComponentType } from 'react';

/** A module's sidebar content, loaded the first time the module is shown. */
export type SidebarLoader = () => Promise<{ default: ComponentType }>;

/**
 * The workspace modules of the rail, in order, with the rule that makes each the current one.
 * A module plugs its sidebar content into the panel frame with `sidebar`; without one the
 * sidebar shows the module's name.
 */
export interface WorkspaceModule {
  key: 'chat' | 'messages' | 'highlights' | 'calendar' | 'sticky-note' | 'whiteboard' | 'files' | 'assistant';
  label: string;
  path: string;
  isActive(pathname: string): boolean;
  sidebar?: SidebarLoader;
}

const startsWith = (...prefixes: string[]) => (pathname: string) => prefixes.some((prefix) => pathname.startsWith(prefix));
const equals = (path: string) => (pathname: string) => pathname === path;

export const WORKSPACE_MODULES: readonly WorkspaceModule[] = [
  {
    key: 'chat',
    label: 'گفتگو',
    path: '/panel/chat',
    isActive: startsWith('/panel/chat'),
    sidebar: () => import('../chat/ui/chat-sidebar'),
  },
  {
    key: 'messages',
    label: 'پیام‌ها',
    path: '/panel/messages',
    isActive: startsWith('/panel/messages', '/panel/compose'),
    sidebar: () => import('../mail/mail-sidebar'),
  },
  {
    key: 'highlights',
    label: 'هایلایت‌ها',
    path: '/panel/highlights',
    isActive: startsWith('/panel/highlights'),
    sidebar: () => import('../workspace/highlights/highlights-sidebar'),
  },
  {
    key: 'calendar',
    label: 'تقویم',
    path: '/panel/calendar',
    isActive: equals('/panel/calendar'),
    sidebar: () => import('../workspace/calendar/calendar-sidebar'),
  },
  {
    key: 'sticky-note',
    label: 'استیکی',
    path: '/panel/sticky-note',
    isActive: equals('/panel/sticky-note'),
    sidebar: () => import('../workspace/sticky-notes/notes-sidebar'),
  },
  {
    key: 'whiteboard',
    label: 'وایت بورد',
    path: '/panel/whiteboard',
    isActive: startsWith('/panel/whiteboard'),
    sidebar: () => import('../workspace/whiteboards/whiteboard-sidebar'),
  },
  {
    key: 'files',
    label: 'فضای من',
    path: '/panel/files',
    isActive: equals('/panel/files'),
    sidebar: () => import('../workspace/drive/drive-sidebar'),
  },
  {
    key: 'assistant',
    label: 'دستیار',
    path: '/panel/assistant',
    isActive: startsWith('/panel/assistant'),
    sidebar: () => import('../workspace/assistant/assistant-sidebar'),
  },
];

/** The module a path belongs to; null when none matches. */
export function currentModule(pathname: string): WorkspaceModule | null {
  return WORKSPACE_MODULES.find((module) => module.isActive(pathname)) ?? null;
}

/** The module whose sidebar content shows for a path: the current one, else mail's. */
export function sidebarModule(pathname: string): WorkspaceModule {
  return currentModule(pathname) ?? WORKSPACE_MODULES.find((module) => module.key === 'messages')!;
}
