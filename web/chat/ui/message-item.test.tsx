import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { aMessage, ME } from '../test-data';
import { MessageItem, type MessageActions } from './message-item';

const actions = (): MessageActions => ({ react: vi.fn(), reply: vi.fn(), edit: vi.fn(), remove: vi.fn(), pin: vi.fn(), retry: vi.fn(), discard: vi.fn() });

describe('MessageItem', () => {
  it.each([
    { status: 'pending' as const, mark: 'در صف ارسال' },
    { status: 'sending' as const, mark: 'در حال ارسال' },
    { status: 'failed' as const, mark: 'ارسال ناموفق' },
  ])('shows the $status mark', ({ status, mark }) => {
    render(<MessageItem message={aMessage({ senderId: ME, _status: status })} userId={ME} senderName="من" mayPin={false} readByOthers={false} actions={actions()} />);
    expect(screen.getByRole('status', { name: mark }).querySelector('svg')).not.toBeNull();
    expect(screen.queryByRole('button', { name: 'تلاش مجدد' }) !== null).toBe(status === 'failed');
  });

  it('offers retry and discard on a failed message', async () => {
    const handlers = actions();
    const message = aMessage({ senderId: ME, _status: 'failed' });
    render(<MessageItem message={message} userId={ME} senderName="من" mayPin={false} readByOthers={false} actions={handlers} />);
    await userEvent.click(screen.getByRole('button', { name: 'تلاش مجدد' }));
    await userEvent.click(screen.getByRole('button', { name: 'حذف' }));
    expect(handlers.retry).toHaveBeenCalledWith(message);
    expect(handlers.discard).toHaveBeenCalledWith(message);
  });

  it('renders the body sanitized, groups reactions and offers edit only on own messages', async () => {
    const handlers = actions();
    const message = aMessage({
      content: '<p>سلام</p><img src="x" onerror="window.hacked = true"><script>window.hacked = true</script>',
      reactions: [{ emoji: '👍', userId: ME }, { emoji: '👍', userId: 'other' }],
    });
    const { container } = render(<MessageItem message={message} userId={ME} senderName="مریم حسینی" mayPin actions={handlers} readByOthers={false} />);
    expect(container.querySelector('script')).toBeNull();
    expect(container.querySelector('img')?.getAttribute('onerror')).toBeNull();
    expect(screen.getByRole('article', { name: 'پیام مریم حسینی' }).textContent).toContain('سلام');
    expect(screen.getByRole('button', { name: '👍 2' }).getAttribute('aria-pressed')).toBe('true');
    expect(screen.queryByRole('button', { name: 'ویرایش' })).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'پین' }));
    expect(handlers.pin).toHaveBeenCalledWith(message);
  });
});
