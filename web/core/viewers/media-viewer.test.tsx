import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import MediaViewer from './media-viewer';
import type { ViewerItem } from './viewer-state';

const ITEMS: ViewerItem[] = [
  { id: 'a', kind: 'image', url: 'https://alborz.localhost/a', name: 'a.webp' },
  { id: 'b', kind: 'image', url: 'https://alborz.localhost/b', name: 'b.webp' },
  { id: 'c', kind: 'video', url: 'https://alborz.localhost/c', name: 'c.mp4' },
];

function open(startIndex = 0) {
  const onClose = vi.fn();
  const onDownload = vi.fn();
  render(<MediaViewer items={ITEMS} startIndex={startIndex} onClose={onClose} onDownload={onDownload} />);
  return { onClose, onDownload, dialog: () => screen.getByRole('dialog') };
}

const title = () => screen.getByRole('heading').textContent;
const scale = () => screen.getByRole('img').getAttribute('data-scale');

describe('media viewer', () => {
  it.each([
    { name: 'the next button', start: 0, press: (user: ReturnType<typeof userEvent.setup>) => user.click(screen.getByRole('button', { name: 'بعدی' })), shows: 'b.webp' },
    { name: 'the previous button', start: 1, press: (user: ReturnType<typeof userEvent.setup>) => user.click(screen.getByRole('button', { name: 'قبلی' })), shows: 'a.webp' },
    { name: 'the left arrow (next on a right-to-left page)', start: 0, press: (user: ReturnType<typeof userEvent.setup>) => user.keyboard('{ArrowLeft}'), shows: 'b.webp' },
    { name: 'the right arrow (previous)', start: 1, press: (user: ReturnType<typeof userEvent.setup>) => user.keyboard('{ArrowRight}'), shows: 'a.webp' },
    { name: 'the right arrow on the first slide', start: 0, press: (user: ReturnType<typeof userEvent.setup>) => user.keyboard('{ArrowRight}'), shows: 'a.webp' },
    { name: 'the left arrow on the last slide', start: 2, press: (user: ReturnType<typeof userEvent.setup>) => user.keyboard('{ArrowLeft}'), shows: 'c.mp4' },
  ])('$name shows $shows', async ({ start, press, shows }) => {
    const user = userEvent.setup();
    open(start);
    await press(user);
    expect(title()).toBe(shows);
  });

  it('the ends disable their buttons and the counter says where the reader is', () => {
    open(2);
    expect(screen.getByRole('button', { name: 'بعدی' })).toHaveProperty('disabled', true);
    expect(screen.getByRole('button', { name: 'قبلی' })).toHaveProperty('disabled', false);
    expect(screen.getByLabelText('شماره').textContent).toBe('۳ از ۳');
    expect(screen.getByRole('dialog').querySelector('video')?.getAttribute('src')).toBe('https://alborz.localhost/c');
    expect(screen.queryByRole('button', { name: 'بزرگ‌نمایی' })).toBeNull();
  });

  it('zooms with the buttons, the keys and the wheel, and a new slide starts at the original size', async () => {
    const user = userEvent.setup();
    open();
    await user.click(screen.getByRole('button', { name: 'بزرگ‌نمایی' }));
    expect(scale()).toBe('1.25');
    await user.keyboard('+');
    expect(scale()).toBe('1.563');
    screen.getByRole('img').parentElement!.dispatchEvent(new WheelEvent('wheel', { deltaY: 100, bubbles: true, cancelable: true }));
    await vi.waitFor(() => expect(scale()).toBe('1.25'));
    await user.click(screen.getByRole('button', { name: 'کوچک‌نمایی' }));
    await user.click(screen.getByRole('button', { name: 'کوچک‌نمایی' }));
    expect(screen.getByRole('button', { name: 'اندازهٔ اصلی' }).textContent).toBe('۸۰٪');
    await user.click(screen.getByRole('button', { name: 'بعدی' }));
    expect(scale()).toBe('1');
  });

  it('downloads the slide on screen and closes with Escape or the close button', async () => {
    const user = userEvent.setup();
    const { onDownload, onClose } = open(1);
    await user.click(screen.getByRole('button', { name: 'دانلود' }));
    expect(onDownload).toHaveBeenCalledWith(ITEMS[1]);
    await user.keyboard('{Escape}');
    await user.click(screen.getByRole('button', { name: 'بستن' }));
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
