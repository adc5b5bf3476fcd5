import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, Route, Routes } from 'react-router-dom';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AssistantPage } from './assistant-page';
import { AssistantSidebar } from './assistant-sidebar';
import { CANCELLED_TEXT, REPLY_TEXT } from './store';

function renderAssistant() {
  return render(
    <MemoryRouter initialEntries={['/panel/assistant']}>
      <AssistantSidebar />
      <Routes>
        <Route path="/panel/assistant" element={<AssistantPage />} />
        <Route path="/panel/assistant/:sessionId" element={<AssistantPage />} />
      </Routes>
    </MemoryRouter>,
  );
}

describe('the assistant page', () => {
  afterEach(() => vi.useRealTimers());

  it('opens a session from the sidebar, takes a preset, answers it, and a stopped request stays cancelled', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    renderAssistant();
    expect(screen.getByRole('heading', { name: 'نشستی انتخاب نشده' })).toBeTruthy();
    expect(screen.getByText('نشستی نیست')).toBeTruthy();

    await user.click(screen.getAllByRole('button', { name: 'نشست جدید' })[0]!);
    expect(screen.getByText('چطور کمکتان کنم؟')).toBeTruthy();
    await user.click(screen.getByRole('button', { name: /استیکی سریع/ }));
    const input = screen.getByRole('textbox', { name: 'درخواست را بنویسید…' });
    expect((input as HTMLTextAreaElement).value).toBe('یک استیکی با فهرست کارهای امروز روی میزکار بساز.');
    expect(screen.getByRole('radio', { name: 'استیکی سریع' }).getAttribute('aria-checked')).toBe('true');
    await user.type(input, '{Enter}');
    expect(screen.getByRole('status').textContent).toContain('در حال آماده‌سازی پاسخ');
    expect(screen.getByRole('button', { name: 'یک استیکی با فهرست کارهای امروز روی میزکار بساز.' })).toBeTruthy();
    await act(async () => vi.advanceTimersByTime(6_000));
    expect(screen.getByText(REPLY_TEXT)).toBeTruthy();

    await user.type(input, 'دوباره{Enter}');
    await user.click(screen.getByRole('button', { name: 'توقف' }));
    expect(screen.getByText(CANCELLED_TEXT)).toBeTruthy();
    await act(async () => vi.advanceTimersByTime(7_000));
    expect(screen.getByText(CANCELLED_TEXT)).toBeTruthy();
    expect(screen.getAllByText(REPLY_TEXT)).toHaveLength(1);
  });
});
