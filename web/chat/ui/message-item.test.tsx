import { fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { aMessage, ME } from '../test-data';
import { MessageContextMenu, MessageItem, messageMenuItems, type MessageActions } from './message-item';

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
    expect(screen.getByRole('button', { name: '👍 ۲' }).getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByRole('button', { name: '👍 ۲' }).title).toBe('شما و کاربر');
    expect(screen.queryByRole('button', { name: 'ویرایش' })).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'پین' }));
    expect(handlers.pin).toHaveBeenCalledWith(message);
  });

  it('shows a call record as a system line with its duration, not as a message', () => {
    const record = aMessage({ kind: 'callEnded', content: '', systemPayload: { durationSeconds: 125, participantIds: ['a', 'b', 'c'] } });
    const { container } = render(<MessageItem message={record} userId={ME} senderName="مریم" mayPin={false} readByOthers={false} actions={actions()} />);
    expect(screen.queryByRole('article')).toBeNull();
    expect(container.textContent).toBe('تماس پایان یافت · ۲ دقیقه · ۳ نفر');
  });

  it.each([
    { name: 'an edited message shows its mark', fields: { updatedAt: '2030-01-01T00:00:00.000Z' }, edited: true, lone: false },
    { name: 'a lone emoji is shown large', fields: { content: '<p>🎉</p>' }, edited: false, lone: true },
    { name: 'a lone emoji quoting a message is a plain message', fields: { content: '<p>🎉</p>', replyTo: { id: 'q', senderId: ME, content: '<p>x</p>', kind: 'user' as const, createdAt: '', attachments: [] } }, edited: false, lone: false },
  ])('$name', ({ fields, edited, lone }) => {
    render(<MessageItem message={aMessage(fields)} userId={ME} senderName="مریم" mayPin={false} readByOthers={false} actions={actions()} />);
    const article = screen.getByRole('article', { name: 'پیام مریم' });
    expect(article.textContent?.includes('ویرایش‌شده')).toBe(edited);
    expect(article.classList.contains('lone-emoji')).toBe(lone);
    if (lone) expect(article.querySelector('.chat-message-body img.emoji')?.getAttribute('width')).toBe('56');
  });

  it('shows the sender and avatar once per group, with a date separator on a new day', () => {
    const placement = { daySeparator: 'دیروز', groupStart: true, showAvatar: true, nameOfUser: () => 'مریم' };
    const { rerender, container } = render(
      <MessageItem message={aMessage()} userId={ME} senderName="مریم حسینی" mayPin={false} readByOthers={false} actions={actions()} placement={placement} />,
    );
    expect(screen.getByRole('separator', { name: 'دیروز' })).toBeTruthy();
    expect(container.querySelector('.chat-message-sender')?.textContent).toBe('مریم حسینی');
    expect(container.querySelector('.chat-sender-avatar')?.textContent).toBe('م');
    rerender(
      <MessageItem message={aMessage()} userId={ME} senderName="مریم حسینی" mayPin={false} readByOthers={false} actions={actions()} placement={{ ...placement, daySeparator: null, groupStart: false }} />,
    );
    expect(screen.queryByRole('separator')).toBeNull();
    expect(container.querySelector('.chat-message-sender')).toBeNull();
    expect(container.querySelector('.chat-sender-avatar')).toBeNull();
  });

  it('copies the text from the context menu, and the strip puts the chosen emoji first', async () => {
    const writeText = vi.fn(async () => {});
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    const message = aMessage({ content: '<p>شماره حساب <b>۱۲۳</b></p>', reactions: [{ emoji: '🙏', userId: ME }] });
    const handlers = actions();
    render(
      <MessageContextMenu itemsFor={(id) => (id === message.id ? messageMenuItems(message, ME, false, handlers) : [])}>
        <div>
          <MessageItem message={message} userId={ME} senderName="مریم" mayPin={false} readByOthers={false} actions={handlers} />
        </div>
      </MessageContextMenu>,
    );
    const strip = screen.getByRole('group', { name: 'واکنش' }).querySelectorAll('button');
    expect([...strip].slice(0, 10).map((button) => button.getAttribute('aria-label') ?? button.textContent)).toEqual(
      ['🙏', '👍', '😂', '😮', '😢', '🎉', '❤️', '🔥', '👎'].map((emoji) => `واکنش ${emoji}`).concat('واکنش‌های بیشتر'),
    );
    fireEvent.contextMenu(screen.getByRole('article', { name: 'پیام مریم' }));
    await userEvent.click(await screen.findByRole('menuitem', { name: 'کپی متن' }));
    expect(writeText).toHaveBeenCalledWith('شماره حساب ۱۲۳');
  });
});
