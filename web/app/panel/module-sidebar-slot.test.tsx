import type { ComponentType } from 'react';
import { render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { sidebarModule, WORKSPACE_MODULES, type WorkspaceModule } from '../workspace-modules';
import { ModuleSidebarSlot } from './module-sidebar-slot';

const chat = WORKSPACE_MODULES.find((module) => module.key === 'chat')!;

describe('the module whose sidebar shows', () => {
  it.each([
    ['/panel/chat', 'chat'],
    ['/panel/chat/0190aaaa-0000-7000-8000-000000000001', 'chat'],
    ['/panel/compose', 'messages'],
    ['/panel/calendar', 'calendar'],
    // No module of its own: mail's sidebar.
    ['/panel/calendar/extra', 'messages'],
    ['/panel', 'messages'],
  ])('%s → %s', (path, key) => {
    expect(sidebarModule(path).key).toBe(key);
  });

  it('chat plugs in its conversation list', () => {
    expect(chat.sidebar).toBeTypeOf('function');
  });
});

describe('ModuleSidebarSlot', () => {
  const withSidebar = (sidebar: WorkspaceModule['sidebar']): WorkspaceModule => ({ ...chat, sidebar });

  it('shows a skeleton while the sidebar loads, then the sidebar', async () => {
    let finish!: (value: { default: ComponentType }) => void;
    const module = withSidebar(() => new Promise((resolve) => (finish = resolve)));
    render(<ModuleSidebarSlot module={module} />);
    expect(screen.getByRole('status', { name: 'در حال بارگذاری...' })).toBeTruthy();
    finish({ default: () => <nav aria-label="گفتگوها" /> });
    expect(await screen.findByRole('navigation', { name: 'گفتگوها' })).toBeTruthy();
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('loads a sidebar once, however often the module comes back', async () => {
    const loader = vi.fn(async () => ({ default: () => <p>فهرست</p> }));
    const module = withSidebar(loader);
    const { unmount } = render(<ModuleSidebarSlot module={module} />);
    await screen.findByText('فهرست');
    unmount();
    render(<ModuleSidebarSlot module={module} />);
    await screen.findByText('فهرست');
    expect(loader).toHaveBeenCalledTimes(1);
  });

  it('a sidebar that fails to load shows the error page, and coming back tries again', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const loader = vi.fn().mockRejectedValueOnce(new Error('offline')).mockResolvedValue({ default: () => <p>فهرست</p> });
    const module = withSidebar(loader);
    const { unmount } = render(<ModuleSidebarSlot module={module} />);
    expect(await screen.findByText('مشکلی پیش آمده است')).toBeTruthy();
    unmount();
    render(<ModuleSidebarSlot module={module} />);
    expect(await screen.findByText('فهرست')).toBeTruthy();
    expect(loader).toHaveBeenCalledTimes(2);
  });

  it('a module without sidebar content draws nothing', () => {
    const { container } = render(<ModuleSidebarSlot module={withSidebar(undefined)} />);
    expect(container.innerHTML).toBe('');
  });
});
