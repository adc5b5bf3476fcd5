import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactNode } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api/api-error';
import { AvatarUploadError } from '../../core/api/avatar-upload';
import type { Group } from './api';
import { CreateGroupDialog, EditGroupDialog } from './group-dialogs';

// Each case walks a whole dialog through the DOM, which takes seconds on a loaded machine.
vi.setConfig({ testTimeout: 20_000 });

const SAVED = 'https://alborz.localhost/v1/avatars/files/saved';
const UPLOADED = 'https://alborz.localhost/v1/avatars/files/uploaded';
const GROUP: Group = { id: 'g1', name: 'تیم طراحی', description: null, avatarUrl: SAVED, memberCount: 3 };

const mocks = vi.hoisted(() => ({
  toast: { success: vi.fn(), warning: vi.fn(), error: vi.fn(), info: vi.fn() },
  uploadGroupAvatar: vi.fn(),
  createGroup: vi.fn(),
  editGroup: vi.fn(),
  refreshGroupLists: vi.fn(async () => {}),
}));
vi.mock('sonner', () => ({ toast: mocks.toast }));
vi.mock('../../core/api/avatar-upload', async (original) => ({
  ...(await original<typeof import('../../core/api/avatar-upload')>()),
  uploadGroupAvatar: mocks.uploadGroupAvatar,
}));
vi.mock('./api', async (original) => ({
  ...(await original<typeof import('./api')>()),
  createGroup: mocks.createGroup,
  editGroup: mocks.editGroup,
  refreshGroupLists: mocks.refreshGroupLists,
  wholeUserDirectoryQuery: () => ({ queryKey: ['/v1/users', 'directory'], queryFn: async () => [] }),
}));

beforeEach(() => {
  vi.clearAllMocks();
  vi.spyOn(console, 'error').mockImplementation(() => {});
  URL.createObjectURL = vi.fn(() => 'blob:chosen');
  URL.revokeObjectURL = vi.fn();
  mocks.createGroup.mockResolvedValue({ ...GROUP, avatarUrl: null, memberCount: 0 });
  mocks.editGroup.mockImplementation(async (id: string, fields: object) => ({ ...GROUP, id, ...fields }));
});

function withClient(children: ReactNode) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false }, mutations: { retry: false } } });
  return <QueryClientProvider client={client}>{children}</QueryClientProvider>;
}

const png = () => new File(['x'], 'team.png', { type: 'image/png' });
const chooseFile = (file: File) => userEvent.upload(document.querySelector('input[type=file]') as HTMLInputElement, file);
const notFound = () =>
  new ApiError({ message: 'gone', status: 404, problem: { type: 'about:blank', title: 'Not found', status: 404, code: 'NOT_FOUND' } as never });

describe('the new-group wizard and its picture', () => {
  async function createWith(picture: File | null) {
    const onOpenChange = vi.fn();
    render(withClient(<CreateGroupDialog open onOpenChange={onOpenChange} />));
    await userEvent.click(screen.getByRole('button', { name: 'بعدی' }));
    await userEvent.type(screen.getByPlaceholderText('عنوان گروه'), 'تیم طراحی');
    if (picture) {
      await chooseFile(picture);
      expect(screen.getByRole('img', { name: 'پیش‌نمایش آواتار گروه' }).getAttribute('src')).toBe('blob:chosen');
      // Choosing is not uploading: nothing can go up before the group exists.
      expect(mocks.uploadGroupAvatar).not.toHaveBeenCalled();
    }
    await userEvent.click(screen.getByRole('button', { name: 'ایجاد گروه' }));
    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
    await waitFor(() => expect(mocks.refreshGroupLists).toHaveBeenCalled());
  }

  it.each([
    {
      case: 'the picture goes up and is set on the new group',
      upload: async () => UPLOADED,
      edit: undefined,
      patched: true,
      success: 'گروه با موفقیت ایجاد شد',
      warning: undefined,
    },
    {
      case: 'a failed upload leaves the group made without its picture',
      upload: async () => Promise.reject(new AvatarUploadError('ارتباط با سرور فایل برقرار نشد')),
      edit: undefined,
      patched: false,
      success: undefined,
      warning: 'گروه ایجاد شد، اما تصویر آن بارگذاری نشد: ارتباط با سرور فایل برقرار نشد',
    },
    {
      case: 'a refused picture change leaves the group made without its picture',
      upload: async () => UPLOADED,
      edit: async () => Promise.reject(notFound()),
      patched: true,
      success: undefined,
      warning: 'گروه ایجاد شد، اما تصویر آن بارگذاری نشد: موردی که به دنبال آن بودید پیدا نشد.',
    },
  ])('$case', async ({ upload, edit, patched, success, warning }) => {
    mocks.uploadGroupAvatar.mockImplementationOnce(upload);
    if (edit) mocks.editGroup.mockImplementationOnce(edit);
    const picture = png();
    await createWith(picture);
    expect(mocks.createGroup).toHaveBeenCalledWith({ name: 'تیم طراحی', description: '', path: expect.stringMatching(/^g-/) });
    expect(mocks.uploadGroupAvatar).toHaveBeenCalledWith(picture, GROUP.id);
    if (patched) expect(mocks.editGroup).toHaveBeenCalledWith(GROUP.id, { name: 'تیم طراحی', description: '', avatarUrl: UPLOADED });
    else expect(mocks.editGroup).not.toHaveBeenCalled();
    expect(mocks.toast.success.mock.calls).toEqual(success ? [[success]] : []);
    expect(mocks.toast.warning.mock.calls).toEqual(warning ? [[warning]] : []);
    expect(mocks.toast.error).not.toHaveBeenCalled();
  });

  it('uploads nothing and changes nothing when no picture was chosen', async () => {
    await createWith(null);
    expect(mocks.uploadGroupAvatar).not.toHaveBeenCalled();
    expect(mocks.editGroup).not.toHaveBeenCalled();
    expect(mocks.toast.success).toHaveBeenCalledWith('گروه با موفقیت ایجاد شد');
  });

  it('forgets a picture cleared before creating', async () => {
    render(withClient(<CreateGroupDialog open onOpenChange={() => {}} />));
    await userEvent.click(screen.getByRole('button', { name: 'بعدی' }));
    await userEvent.type(screen.getByPlaceholderText('عنوان گروه'), 'تیم طراحی');
    await chooseFile(png());
    await userEvent.click(screen.getByRole('button', { name: 'حذف تصویر' }));
    expect(screen.queryByRole('img', { name: 'پیش‌نمایش آواتار گروه' })).toBeNull();
    // The clear button went with the preview; the focus is on the chooser, not lost.
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'انتخاب تصویر' }));
    await userEvent.click(screen.getByRole('button', { name: 'ایجاد گروه' }));
    await waitFor(() => expect(mocks.toast.success).toHaveBeenCalledWith('گروه با موفقیت ایجاد شد'));
    expect(mocks.uploadGroupAvatar).not.toHaveBeenCalled();
  });
});

describe('the edit dialog and the group picture', () => {
  function renderEdit() {
    const onOpenChange = vi.fn();
    render(withClient(<EditGroupDialog group={GROUP} onOpenChange={onOpenChange} />));
    return onOpenChange;
  }
  const saveButton = () => screen.getByRole('button', { name: /ذخیره تغییرات|در حال/ });

  it.each([
    { case: 'untouched keeps the current picture', act: async () => {}, avatarUrl: SAVED },
    { case: 'cleared removes the picture', act: () => userEvent.click(screen.getByRole('button', { name: 'حذف تصویر' })), avatarUrl: null },
  ])('saving with the picture $case', async ({ act, avatarUrl }) => {
    const onOpenChange = renderEdit();
    expect(screen.getByRole('img', { name: 'پیش‌نمایش آواتار گروه' }).getAttribute('src')).toBe(SAVED);
    await act();
    await userEvent.click(saveButton());
    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
    expect(mocks.editGroup).toHaveBeenCalledWith(GROUP.id, { name: GROUP.name, description: '', avatarUrl });
    expect(mocks.uploadGroupAvatar).not.toHaveBeenCalled();
    expect(mocks.toast.success).toHaveBeenCalledWith('گروه با موفقیت به‌روزرسانی شد');
  });

  it('uploads a chosen picture on save, saying so, and saves its address', async () => {
    let finishUpload: (url: string) => void = () => {};
    mocks.uploadGroupAvatar.mockImplementationOnce(() => new Promise<string>((resolve) => (finishUpload = resolve)));
    const onOpenChange = renderEdit();
    const picture = png();
    await chooseFile(picture);
    expect(screen.getByRole('img', { name: 'پیش‌نمایش آواتار گروه' }).getAttribute('src')).toBe('blob:chosen');
    expect(mocks.uploadGroupAvatar).not.toHaveBeenCalled();
    await userEvent.click(saveButton());
    await screen.findByRole('button', { name: 'در حال آپلود آواتار...' });
    expect(mocks.uploadGroupAvatar).toHaveBeenCalledWith(picture, GROUP.id);
    expect(mocks.editGroup).not.toHaveBeenCalled();
    finishUpload(UPLOADED);
    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
    expect(mocks.editGroup).toHaveBeenCalledWith(GROUP.id, { name: GROUP.name, description: '', avatarUrl: UPLOADED });
  });

  it('ends the save on a failed upload and leaves the group unchanged', async () => {
    mocks.uploadGroupAvatar.mockRejectedValueOnce(new AvatarUploadError('500'));
    const onOpenChange = renderEdit();
    await chooseFile(png());
    await userEvent.click(saveButton());
    await waitFor(() => expect(mocks.toast.error).toHaveBeenCalledWith('خطا در آپلود تصویر: 500'));
    expect(mocks.editGroup).not.toHaveBeenCalled();
    expect(onOpenChange).not.toHaveBeenCalled();
    expect(saveButton().textContent).toBe('ذخیره تغییرات');
  });

  it('says a group deleted meanwhile is gone', async () => {
    mocks.editGroup.mockRejectedValueOnce(notFound());
    renderEdit();
    await userEvent.click(saveButton());
    await waitFor(() => expect(mocks.toast.error).toHaveBeenCalledWith('این گروه دیگر وجود ندارد'));
  });
});
