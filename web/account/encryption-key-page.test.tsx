import { QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createQueryClient } from '../core/api/query-client';
import { fakeApiServer, stopFakeApiServer } from '../core/api/fake-api-server';
import { isPersistedQuery } from '../core/offline';
import { COPY_FAILED, EncryptionKeyPage, LOAD_FAILED, SAVE_FAILED } from './encryption-key-page';
import { dropEncryptionKey, encryptionKeyQueryKey } from './encryption-key-queries';
import { initialWizardState, keyWizardReducer } from './key-wizard';

const toast = vi.hoisted(() => ({ error: vi.fn(), success: vi.fn() }));
vi.mock('sonner', () => ({ toast }));
const downloadText = vi.hoisted(() => vi.fn(async () => true));
vi.mock('../core/downloads', () => ({ downloadText }));

const KEY = 'MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3ODlhYmNkZWY=';
const GENERAL_SERVER_ERROR = 'خطایی در سرور رخ داد. لطفاً کمی بعد دوباره تلاش کنید.';
const VALIDATION_MESSAGE = 'اطلاعات وارد‌شده معتبر نیست. موارد مشخص‌شده را اصلاح کنید.';

let server: ReturnType<typeof fakeApiServer>;
let generalToasts: string[];

beforeEach(() => {
  server = fakeApiServer();
  generalToasts = [];
});
afterEach(() => {
  stopFakeApiServer();
  toast.error.mockReset();
  toast.success.mockReset();
  downloadText.mockClear();
});

function renderPage() {
  const client = createQueryClient((message) => generalToasts.push(message));
  render(
    <QueryClientProvider client={client}>
      <EncryptionKeyPage />
    </QueryClientProvider>,
  );
  return client;
}

const problem = (code: string, status: number) => ({ status, body: { type: 'x', title: 'x', status, code } });

describe('loading the key', () => {
  it('shows a failed load as an error with a retry, never as "no key"', async () => {
    server.answers.push({ status: 503 }, { status: 200, body: { encryptionPublicKey: null } });
    renderPage();
    expect(await screen.findByRole('region', { name: LOAD_FAILED })).toBeTruthy();
    expect(screen.queryByText('رمزنگاری غیرفعال است')).toBeNull();
    expect(screen.queryByRole('button', { name: 'فعال‌سازی رمزنگاری' })).toBeNull();
    expect(toast.error).toHaveBeenCalledWith(LOAD_FAILED);
    await userEvent.click(screen.getByRole('button', { name: 'تلاش دوباره' }));
    expect(await screen.findByText('رمزنگاری غیرفعال است')).toBeTruthy();
    expect(toast.error).toHaveBeenCalledTimes(1);
  });

  it('keeps the key out of addresses and out of the persisted cache, and drops it at sign-out', async () => {
    server.answers.push({ status: 200, body: { encryptionPublicKey: KEY } });
    const client = renderPage();
    await screen.findByText('رمزنگاری فعال است');
    expect(server.requests.map((r) => r.url)).toEqual(['/v1/me/encryption-key']);
    expect(isPersistedQuery(encryptionKeyQueryKey)).toBe(false);
    expect(client.getQueryData(encryptionKeyQueryKey)).toEqual({ encryptionPublicKey: KEY });
    dropEncryptionKey(client);
    expect(client.getQueryData(encryptionKeyQueryKey)).toBeUndefined();
  });
});

describe('enabling', () => {
  it('generates a key, saves its file, registers it and shows it as active', async () => {
    server.answers.push({ status: 200, body: { encryptionPublicKey: null } });
    renderPage();
    await userEvent.click(await screen.findByRole('button', { name: 'فعال‌سازی رمزنگاری' }));
    const wizard = await screen.findByRole('dialog', { name: 'فعال‌سازی رمزنگاری' });
    await userEvent.click(within(wizard).getByRole('button', { name: 'شروع تولید کلید' }));
    await userEvent.click(await within(wizard).findByRole('button', { name: 'دریافت کلید خصوصی' }));
    const [[savedKey, fileName]] = downloadText.mock.calls as unknown as [[string, string]];
    expect(fileName).toBe('encryption-private-key.key');
    expect(savedKey).toMatch(/^[A-Za-z0-9+/]{43}=$/);
    expect(within(wizard).getByRole('button', { name: 'دانلود شد — می‌توانید دوباره دانلود کنید' })).toBeTruthy();
    expect(within(wizard).queryByText(savedKey)).toBeNull();

    server.answers.push({ status: 200, body: { encryptionPublicKey: savedKey } });
    await userEvent.click(within(wizard).getByRole('button', { name: 'ذخیره' }));
    expect(await within(wizard).findByText('کلید رمزنگاری با موفقیت ذخیره شد')).toBeTruthy();
    expect(server.requests.at(-1)).toEqual({ method: 'PUT', url: '/v1/me/encryption-key', body: { encryptionPublicKey: savedKey } });
    expect(toast.success).toHaveBeenCalledWith('کلید رمزنگاری با موفقیت ذخیره شد');
    await userEvent.click(within(wizard).getByRole('button', { name: 'بستن' }));
    expect(await screen.findByText('رمزنگاری فعال است')).toBeTruthy();
  });

  it.each([
    { name: 'a server fault: the general toast and the page text', answer: problem('INTERNAL_ERROR', 500), general: [GENERAL_SERVER_ERROR], page: SAVE_FAILED },
    { name: 'a refusal with a code: its message', answer: problem('VALIDATION_FAILED', 400), general: [], page: VALIDATION_MESSAGE },
    { name: 'a refusal without a code: the page text', answer: { status: 400 }, general: [], page: SAVE_FAILED },
  ])('tells a failed save by the error rule ($name) and lets it be tried again', async ({ answer, general, page }) => {
    server.answers.push({ status: 200, body: { encryptionPublicKey: null } });
    renderPage();
    await userEvent.click(await screen.findByRole('button', { name: 'فعال‌سازی رمزنگاری' }));
    const wizard = await screen.findByRole('dialog');
    await userEvent.click(within(wizard).getByRole('button', { name: 'شروع تولید کلید' }));
    server.answers.push(answer);
    await userEvent.click(await within(wizard).findByRole('button', { name: 'ذخیره' }));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith(page));
    expect(generalToasts).toEqual(general);
    expect((within(wizard).getByRole('button', { name: 'ذخیره' }) as HTMLButtonElement).disabled).toBe(false);
  });
});

describe('the active key', () => {
  async function activePage() {
    server.answers.push({ status: 200, body: { encryptionPublicKey: KEY } });
    renderPage();
    await screen.findByText('رمزنگاری فعال است');
  }

  it('shows the key masked until asked', async () => {
    await activePage();
    expect(screen.getByLabelText('کلید عمومی').textContent).toBe(`${KEY.slice(0, 6)}${'•'.repeat(32)}${KEY.slice(-6)}`);
    await userEvent.click(screen.getByRole('button', { name: 'نمایش کلید عمومی' }));
    expect(screen.getByLabelText('کلید عمومی').textContent).toBe(KEY);
    await userEvent.click(screen.getByRole('button', { name: 'مخفی کردن' }));
    expect(screen.getByLabelText('کلید عمومی').textContent).not.toContain(KEY);
  });

  it.each([
    { name: 'succeeds', write: () => Promise.resolve(), label: 'کپی شد', toastKind: 'success', text: 'کلید عمومی کپی شد' },
    { name: 'is refused', write: () => Promise.reject(new Error('denied')), label: 'کپی کلید عمومی', toastKind: 'error', text: COPY_FAILED },
  ] as const)('says "کپی شد" only when the clipboard write $name', async ({ write, label, toastKind, text }) => {
    await activePage();
    const writeText = vi.fn(write);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    await userEvent.click(screen.getByRole('button', { name: 'کپی کلید عمومی' }));
    expect(writeText).toHaveBeenCalledWith(KEY);
    await waitFor(() => expect(toast[toastKind]).toHaveBeenCalledWith(text));
    expect(screen.getByRole('button', { name: label })).toBeTruthy();
  });

  it('warns before regenerating and offers to save the current key first', async () => {
    await activePage();
    await userEvent.click(screen.getByRole('button', { name: 'بازتولید کلید' }));
    const warning = await screen.findByRole('dialog', { name: 'بازتولید کلید رمزنگاری' });
    expect(within(warning).queryByRole('button', { name: 'شروع تولید کلید' })).toBeNull();
    await userEvent.click(within(warning).getByRole('button', { name: 'ذخیره کلید فعلی' }));
    expect(downloadText).toHaveBeenCalledWith(KEY, 'encryption-private-key.key');
    await userEvent.click(within(warning).getByRole('button', { name: 'ادامه' }));
    const wizard = await screen.findByRole('dialog', { name: 'بازتولید کلید رمزنگاری' });
    expect(within(wizard).getByRole('button', { name: 'شروع تولید کلید' })).toBeTruthy();
    expect(server.requests.filter((r) => r.method !== 'GET')).toEqual([]);
  });

  it('deletes the key after confirmation', async () => {
    await activePage();
    await userEvent.click(screen.getByRole('button', { name: 'حذف کلیدها' }));
    const dialog = await screen.findByRole('dialog', { name: 'حذف کلیدهای رمزنگاری' });
    server.answers.push({ status: 204 });
    await userEvent.click(within(dialog).getByRole('button', { name: 'حذف کلیدها' }));
    expect(await screen.findByText('رمزنگاری غیرفعال است')).toBeTruthy();
    expect(server.requests.at(-1)).toEqual({ method: 'DELETE', url: '/v1/me/encryption-key', body: undefined });
    expect(toast.success).toHaveBeenCalledWith('کلید رمزنگاری حذف شد');
  });
});

describe('wizard states', () => {
  it('walks idle → generating → download → done, and closing forgets the key', () => {
    let state = keyWizardReducer(initialWizardState, { type: 'start' });
    expect(state).toEqual({ step: 'generating' });
    state = keyWizardReducer(state, { type: 'generated', key: KEY });
    expect(state).toEqual({ step: 'download', key: KEY, downloaded: false, saving: false });
    expect(keyWizardReducer(state, { type: 'saved' })).toEqual({ step: 'done' });
    expect(keyWizardReducer(state, { type: 'reset' })).toEqual({ step: 'idle' });
  });

  it('returns to idle when generation fails and ignores events out of order', () => {
    expect(keyWizardReducer({ step: 'generating' }, { type: 'generation-failed' })).toEqual({ step: 'idle' });
    expect(keyWizardReducer(initialWizardState, { type: 'saved' })).toEqual({ step: 'idle' });
    expect(keyWizardReducer({ step: 'done' }, { type: 'generated', key: KEY })).toEqual({ step: 'done' });
  });
});
