import { QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createQueryClient } from '../../core/api/query-client';
import { fakeApiServer, stopFakeApiServer } from '../../core/api/fake-api-server';
import type { Adapters } from './api';
import { PreferenceMatrix, SAVE_FAILED } from './preference-matrix';
import { preferencesKey } from './preference-queries';

// Each case walks a whole flow through the DOM, which takes seconds on a loaded machine.
vi.setConfig({ testTimeout: 20_000 });

const toast = vi.hoisted(() => ({ error: vi.fn(), success: vi.fn() }));
vi.mock('sonner', () => ({ toast }));

const adapters: Adapters = {
  channels: [{ id: 'desktop-stream', label: 'Desktop app', available: true }],
  eventKinds: [{ id: 'chat.message.received', label: 'Chat message' }],
  policies: [{ eventKind: 'chat.message.received', channelId: 'desktop-stream', available: true, mandatory: false, personOverrideAllowed: true, defaultEnabled: true }],
};
const OFF = { eventKind: 'chat.message.received', channelId: 'desktop-stream', enabled: false };

let server: ReturnType<typeof fakeApiServer>;
let general: string[];
beforeEach(() => {
  server = fakeApiServer();
  general = [];
  toast.error.mockReset();
});
afterEach(stopFakeApiServer);

function show() {
  const client = createQueryClient((message) => general.push(message));
  client.setQueryData(preferencesKey, { overrides: [] });
  const view = () => <PreferenceMatrix adapters={adapters} overrides={client.getQueryData<{ overrides: [] }>(preferencesKey)!.overrides} />;
  const utils = render(<QueryClientProvider client={client}>{view()}</QueryClientProvider>);
  client.getQueryCache().subscribe(() => utils.rerender(<QueryClientProvider client={client}>{view()}</QueryClientProvider>));
  return client;
}

const cell = () => screen.getByRole('switch', { name: 'پیام جدید در گفتگو: دسکتاپ' });

describe('preference matrix saves', () => {
  it('shows the change at once, locks the cells while it saves, and keeps the answer', async () => {
    let answer: (value: Response) => void = () => {};
    vi.stubGlobal('fetch', vi.fn(() => new Promise<Response>((resolve) => (answer = resolve))));
    const client = show();
    await userEvent.click(cell());
    expect(cell().getAttribute('aria-checked')).toBe('false');
    expect((cell() as HTMLButtonElement).disabled).toBe(true);
    answer(new Response(JSON.stringify({ overrides: [OFF] }), { status: 200 }));
    await waitFor(() => expect((cell() as HTMLButtonElement).disabled).toBe(false));
    expect(client.getQueryData(preferencesKey)).toEqual({ overrides: [OFF] });
    expect(cell().getAttribute('aria-checked')).toBe('false');
  });

  it.each([
    ['a refusal names its problem', { status: 400, body: { type: 'x', title: 'x', status: 400, code: 'VALIDATION_FAILED' } }, 'اطلاعات وارد‌شده معتبر نیست. موارد مشخص‌شده را اصلاح کنید.', []],
    ['a refusal without a problem body gives the page text', { status: 400 }, SAVE_FAILED, []],
    ['a server fault goes to the general toast only', { status: 503 }, null, ['خطای پیش‌بینی‌نشده‌ای رخ داد. لطفاً دوباره تلاش کنید.']],
  ])('%s and the cell goes back', async (_name, refusal, pageText, generalTexts) => {
    server.answers.push(refusal, { status: 200, body: { overrides: [] } });
    show();
    await userEvent.click(cell());
    await waitFor(() => expect((cell() as HTMLButtonElement).disabled).toBe(false));
    expect(cell().getAttribute('aria-checked')).toBe('true');
    if (pageText) expect(toast.error).toHaveBeenCalledWith(pageText);
    else expect(toast.error).not.toHaveBeenCalled();
    expect(general).toEqual(generalTexts);
  });
});
