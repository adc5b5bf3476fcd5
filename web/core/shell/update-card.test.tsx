import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost } from '../../test/fake-host';
import { resetDesktopUpdateForTests } from '../host/desktop-update';
import { UpdateCard } from './update-card';

const update = { version: '0.3.0', currentVersion: '0.2.42', body: null };

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  resetDesktopUpdateForTests();
});
afterEach(() => {
  vi.useRealTimers();
  delete window.braxoHost;
});

describe('desktop update card', () => {
  it('checks at once, then every 10 s until an update is found', async () => {
    let answer: unknown = null;
    const host = installFakeHost({ check_desktop_update: () => answer });
    render(<UpdateCard />);
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(host.commands()).toEqual(['check_desktop_update']);
    answer = update;
    await act(async () => vi.advanceTimersByTimeAsync(10_000));
    expect(await screen.findByText('نسخه جدید موجود است')).toBeTruthy();
    await act(async () => vi.advanceTimersByTimeAsync(30_000));
    expect(host.commands()).toEqual(['check_desktop_update', 'check_desktop_update']);
  });

  it.each<[string, () => unknown, string]>([
    ['a false answer', () => false, 'به‌روزرسانی‌ای برای نصب وجود ندارد'],
    ['a rejection with a message', () => Promise.reject('signature verification failed'), 'signature verification failed'],
    ['a rejection without a message', () => Promise.reject(''), 'نصب به‌روزرسانی ناموفق بود'],
  ])('shows %s from the install', async (_name, install, text) => {
    installFakeHost({ check_desktop_update: () => update, install_desktop_update: install });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    render(<UpdateCard />);
    await userEvent.click(await screen.findByRole('button', { name: 'نصب و راه‌اندازی مجدد' }));
    expect(await screen.findByText(text)).toBeTruthy();
  });

  it('stays away once closed', async () => {
    installFakeHost({ check_desktop_update: () => update });
    render(<UpdateCard />);
    await userEvent.click(await screen.findByRole('button', { name: 'بستن' }));
    expect(screen.queryByText('نسخه جدید موجود است')).toBeNull();
  });
});
