import { QueryClientProvider } from '@tanstack/react-query';
import { render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { describe, expect, it, vi } from 'vitest';
import { aConversation, cacheWith } from '../../chat/test-data';
import { ModuleRail } from './module-rail';

// The rail's own badges are under test; the menu and the bell at its foot are not.
vi.mock('../user-menu/user-menu', () => ({ UserMenu: () => null }));
vi.mock('../../core/notification-center', () => ({ NotificationBell: () => null }));

function railWith(unreadCounts: Array<{ unreadCount: number; deletedAt?: string | null }>, mailUnread: number) {
  const client = cacheWith(unreadCounts.map((fields, index) => aConversation({ id: `conv-${index}`, ...fields })));
  client.setQueryData(['mail', 'counts'], { unread: mailUnread });
  render(
    <QueryClientProvider client={client}>
      <MemoryRouter initialEntries={['/panel/files']}>
        <ModuleRail />
      </MemoryRouter>
    </QueryClientProvider>,
  );
}

/** The count on a rail entry, or null without one. */
const badgeOf = (label: string) => {
  const entry = screen.getByRole('button', { name: new RegExp(`^${label}`) });
  return entry.querySelector('.badge')?.textContent ?? null;
};

describe('the rail badges', () => {
  it.each<[string, Array<{ unreadCount: number; deletedAt?: string | null }>, number, string | null, string | null]>([
    ['unread chat over every conversation, in Persian digits', [{ unreadCount: 3 }, { unreadCount: 9 }], 0, '۱۲', null],
    ['a deleted conversation does not count', [{ unreadCount: 2 }, { unreadCount: 5, deletedAt: '2026-08-01T10:00:00.000Z' }], 4, '۲', '۴'],
    ['nothing unread shows no badge', [{ unreadCount: 0 }], 0, null, null],
  ])('%s', (_name, conversations, mailUnread, chatBadge, mailBadge) => {
    railWith(conversations, mailUnread);
    expect(badgeOf('گفتگو')).toBe(chatBadge);
    expect(badgeOf('پیام‌ها')).toBe(mailBadge);
  });
});
