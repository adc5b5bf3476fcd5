import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { PersonalTab } from './personal-tab';

// Each case walks a whole flow through the DOM, which takes seconds on a loaded machine.
vi.setConfig({ testTimeout: 20_000 });

const OLD = 'https://alborz.localhost/v1/avatars/files/old';
const NEW = 'https://alborz.localhost/v1/avatars/files/new';
const NEWER = 'https://alborz.localhost/v1/avatars/files/newer';

const mocks = vi.hoisted(() => ({
  toast: { error: vi.fn(), success: vi.fn() },
  uploadAvatar: vi.fn(),
  deleteAvatar: vi.fn(async (_url: string) => {}),
  updateProfile: vi.fn(async () => ({})),
  profile: null as null | Record<string, unknown>,
}));
vi.mock('sonner', () => ({ toast: mocks.toast }));
vi.mock('../../core/api/avatar-upload', async (original) => ({
  ...(await original<typeof import('../../core/api/avatar-upload')>()),
  uploadAvatar: mocks.uploadAvatar,
  deleteAvatar: mocks.deleteAvatar,
}));
vi.mock('../../core/session/auth-provider', () => ({
  useAuth: () => ({ profile: mocks.profile, user: null, updateProfile: mocks.updateProfile }),
}));

beforeEach(() => {
  vi.clearAllMocks();
  // An address the form cannot change and does not check.
  mocks.profile = { id: 'u1', fullName: 'علی رضایی', email: 'not an address', phone: null, unit: null, avatarUrl: OLD };
  URL.createObjectURL = vi.fn(() => 'blob:preview');
  URL.revokeObjectURL = vi.fn();
});

const png = () => new File(['x'], 'me.png', { type: 'image/png' });
async function upload(url: string) {
  mocks.uploadAvatar.mockResolvedValueOnce(url);
  await userEvent.upload(document.querySelector('input[type=file]') as HTMLInputElement, png());
  await waitFor(() => expect(screen.getByRole('img', { name: 'علی رضایی' }).getAttribute('src')).toBe(url));
}

describe('the personal form and its picture', () => {
  it('deletes the replaced picture only after the save, and saves with an address it cannot check', async () => {
    render(<PersonalTab />);
    await upload(NEW);
    expect(mocks.deleteAvatar).not.toHaveBeenCalled();
    await userEvent.click(screen.getByRole('button', { name: 'ذخیره تغییرات' }));
    await waitFor(() => expect(mocks.deleteAvatar).toHaveBeenCalledWith(OLD));
    expect(mocks.updateProfile).toHaveBeenCalledWith({ fullName: 'علی رضایی', avatarUrl: NEW, phone: null, unit: null });
    expect(mocks.deleteAvatar).toHaveBeenCalledTimes(1);
  });

  it('keeps the old picture when the save fails', async () => {
    mocks.updateProfile.mockRejectedValueOnce(new Error('refused'));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    render(<PersonalTab />);
    await upload(NEW);
    await userEvent.click(screen.getByRole('button', { name: 'ذخیره تغییرات' }));
    await waitFor(() => expect(mocks.toast.error).toHaveBeenCalledWith('خطا در به‌روزرسانی پروفایل'));
    expect(mocks.deleteAvatar).not.toHaveBeenCalledWith(OLD);
  });

  it.each<[string, (view: ReturnType<typeof render>) => Promise<void>, string[]]>([
    ['reset', async () => void (await userEvent.click(screen.getByRole('button', { name: 'بازنشانی' }))), [NEW]],
    ['leaving the page', async (view) => view.unmount(), [NEW]],
    ['another upload', async () => upload(NEWER), [NEW]],
  ])('deletes an unsaved upload on %s, never the saved picture', async (_name, act, deleted) => {
    const view = render(<PersonalTab />);
    await upload(NEW);
    await act(view);
    await waitFor(() => expect(mocks.deleteAvatar.mock.calls.map(([url]) => url)).toEqual(deleted));
  });

  it('refuses a one-letter name without saving', async () => {
    render(<PersonalTab />);
    const name = screen.getByLabelText(/نام کامل/);
    await userEvent.clear(name);
    await userEvent.type(name, 'ع');
    await userEvent.click(screen.getByRole('button', { name: 'ذخیره تغییرات' }));
    expect(screen.getByText('نام باید حداقل ۲ کاراکتر باشد')).toBeTruthy();
    expect(mocks.updateProfile).not.toHaveBeenCalled();
  });

  it('refuses an oversized picture before uploading and keeps the old one', async () => {
    render(<PersonalTab />);
    const big = png();
    Object.defineProperty(big, 'size', { value: 5 * 1024 * 1024 + 1 });
    await userEvent.upload(document.querySelector('input[type=file]') as HTMLInputElement, big);
    expect(mocks.toast.error).toHaveBeenCalledWith('حجم فایل نباید بیشتر از ۵ مگابایت باشد');
    expect(mocks.uploadAvatar).not.toHaveBeenCalled();
    expect(screen.getByRole('img', { name: 'علی رضایی' }).getAttribute('src')).toBe(OLD);
  });
});
