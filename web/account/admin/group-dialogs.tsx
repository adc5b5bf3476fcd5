import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect, useState } from 'react';
import { toast } from 'sonner';
import { uploadGroupAvatar } from '../../core/api/avatar-upload';
import { operationErrorText } from '../../core/api/operation-error';
import { StepWizard } from '../../core/wizard/step-wizard';
import { AdminDialog, DialogActionRow, useDeletion } from './admin-ui';
import { addMembers } from './add-members';
import { createGroup, deleteGroup, editGroup, refreshGroupLists, wholeUserDirectoryQuery, type Group } from './api';
import { groupPathFor } from './credentials';
import { creationSummary, pictureLeftOutText } from './forms';
import { GroupPictureField } from './group-picture';
import { PeoplePicker, toggled } from './people-picker';

type WizardStepId = 'members' | 'info';

/**
 * "افزودن گروه جدید": people first, then the name and picture; the chosen people join as readers.
 * The picture goes up only once the group exists (its upload ticket names the group); if that
 * fails the group stays made and the administrator is told it has no picture.
 */
export function CreateGroupDialog({ open, onOpenChange }: { open: boolean; onOpenChange: (open: boolean) => void }) {
  const client = useQueryClient();
  const directory = useQuery({ ...wholeUserDirectoryQuery(), enabled: open });
  const [step, setStep] = useState<WizardStepId>('members');
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [name, setName] = useState('');
  const [description, setDescription] = useState('');
  const [picture, setPicture] = useState<File | null>(null);
  const toggle = useCallback((id: string) => setSelected((current) => toggled(current, id)), []);
  // Closing by any means starts the next opening afresh.
  useEffect(() => {
    if (open) return;
    setStep('members');
    setSelected(new Set());
    setName('');
    setDescription('');
    setPicture(null);
  }, [open]);

  const create = useMutation({
    mutationFn: async () => {
      const group = await createGroup({ name, description, path: groupPathFor(name) });
      const memberIds = [...selected];
      const result = memberIds.length > 0 ? await addMembers(group.id, memberIds, 'reader') : null;
      let pictureProblem: string | null = null;
      if (picture) {
        try {
          const avatarUrl = await uploadGroupAvatar(picture, group.id);
          await editGroup(group.id, { name, description, avatarUrl });
        } catch (error) {
          console.error('Group avatar after creation failed:', error);
          pictureProblem = pictureLeftOutText(error);
        }
      }
      return { group, chosen: memberIds.length, result, pictureProblem };
    },
    meta: { errorToast: true },
    onSuccess: async ({ chosen, result, pictureProblem }) => {
      const summary = creationSummary(result?.added.length ?? 0, chosen);
      // A group made without its picture is not a plain success: the warning says so instead.
      if (!pictureProblem || summary.kind !== 'success') toast[summary.kind](summary.text);
      if (pictureProblem) toast.warning(pictureProblem);
      for (const text of result?.failureTexts ?? []) toast.error(text);
      onOpenChange(false);
      await refreshGroupLists(client);
    },
    onError: (error) => {
      const text = operationErrorText(error, {
        fallback: 'خطا در ایجاد گروه',
        byCode: { CONFLICT: 'گروهی با این شناسه مسیر از قبل وجود دارد', UNPROCESSABLE: 'برای نام‌های بدون حروف لاتین باید شناسه مسیر ارسال شود' },
      });
      if (text) toast.error(text);
    },
  });

  return (
    <AdminDialog open={open} onOpenChange={(next) => !create.isPending && onOpenChange(next)} title="افزودن گروه جدید" description="گروه جدیدی ایجاد کنید">
      <StepWizard<WizardStepId>
        stepper
        current={step}
        onStepChange={setStep}
        submitLabel="ایجاد گروه"
        busyLabel="در حال ایجاد..."
        busy={create.isPending}
        onSubmit={() => create.mutate()}
        steps={[
          {
            id: 'members',
            label: 'اعضا',
            content: (
              <div className="admin-form">
                <p>اعضا را اضافه کنید</p>
                <p className="admin-hint">نقش‌ها بعد از ایجاد گروه قابل تغییر هستند</p>
                <PeoplePicker
                  label="کاربران"
                  searchPlaceholder="جستجو در کاربران..."
                  people={directory.data ?? []}
                  selected={selected}
                  loading={directory.isLoading}
                  onToggle={toggle}
                />
              </div>
            ),
          },
          {
            id: 'info',
            label: 'اطلاعات',
            canAdvance: name.trim().length >= 2,
            content: (
              <div className="admin-form">
                <label className="field">
                  عنوان گروه
                  <input value={name} placeholder="عنوان گروه" maxLength={120} onChange={(event) => setName(event.target.value)} />
                </label>
                <label className="field">
                  توضیحات (اختیاری)
                  <textarea value={description} rows={3} placeholder="توضیحات گروه" maxLength={500} onChange={(event) => setDescription(event.target.value)} />
                </label>
                <GroupPictureField file={picture} savedUrl={null} disabled={create.isPending} onChoose={setPicture} onClear={() => setPicture(null)} />
              </div>
            ),
          },
        ]}
      />
    </AdminDialog>
  );
}

/** The edit dialog's upload failed: its own message is shown and the group is left as it was. */
class PictureUploadFailed extends Error {}

/**
 * "ویرایش گروه": name, description and picture. A chosen picture goes up when saving, and a failed
 * upload ends the save with the group unchanged; the clear button means "no picture", so saving
 * after it removes the group's picture, while saving untouched keeps the current one.
 */
export function EditGroupDialog({ group, onOpenChange }: { group: Group | null; onOpenChange: (open: boolean) => void }) {
  const client = useQueryClient();
  const [name, setName] = useState('');
  const [description, setDescription] = useState('');
  const [picture, setPicture] = useState<File | null>(null);
  const [cleared, setCleared] = useState(false);
  const [uploading, setUploading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    setName(group?.name ?? '');
    setDescription(group?.description ?? '');
    setPicture(null);
    setCleared(false);
    setError(null);
  }, [group]);
  const save = useMutation({
    mutationFn: async ({ id, file, keptUrl }: { id: string; file: File | null; keptUrl: string | null }) => {
      let avatarUrl = keptUrl;
      if (file) {
        setUploading(true);
        try {
          avatarUrl = await uploadGroupAvatar(file, id);
        } catch (failure) {
          console.error('Group avatar upload error:', failure);
          throw new PictureUploadFailed(failure instanceof Error && failure.message ? failure.message : 'خطا در آپلود آواتار');
        } finally {
          setUploading(false);
        }
      }
      return editGroup(id, { name, description, avatarUrl });
    },
    meta: { errorToast: true },
    onSuccess: async () => {
      toast.success('گروه با موفقیت به‌روزرسانی شد');
      onOpenChange(false);
      await refreshGroupLists(client);
    },
    onError: (failure) => {
      if (failure instanceof PictureUploadFailed) return void toast.error(failure.message);
      const text = operationErrorText(failure, { fallback: 'خطا در به‌روزرسانی گروه', byCode: { NOT_FOUND: 'این گروه دیگر وجود ندارد' } });
      if (text) toast.error(text);
    },
  });
  const savedUrl = cleared ? null : (group?.avatarUrl ?? null);
  return (
    <AdminDialog open={group !== null} onOpenChange={(next) => !save.isPending && onOpenChange(next)} title="ویرایش گروه" description="اطلاعات گروه را ویرایش کنید">
      <form
        className="admin-form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          if (!group || save.isPending) return;
          const found = name.trim().length < 2 ? 'عنوان باید حداقل ۲ کاراکتر باشد' : null;
          setError(found);
          if (!found) save.mutate({ id: group.id, file: picture, keptUrl: savedUrl });
        }}
      >
        <label className="field">
          عنوان گروه
          <input value={name} aria-invalid={!!error} aria-describedby={error ? 'group-name-error' : undefined} onChange={(event) => setName(event.target.value)} />
          {error && (
            <span id="group-name-error" className="admin-field-error" role="alert">
              {error}
            </span>
          )}
        </label>
        <label className="field">
          توضیحات (اختیاری)
          <textarea value={description} rows={3} placeholder="توضیحات گروه" onChange={(event) => setDescription(event.target.value)} />
        </label>
        <GroupPictureField
          file={picture}
          savedUrl={savedUrl}
          disabled={save.isPending}
          onChoose={setPicture}
          onClear={() => {
            setPicture(null);
            setCleared(true);
          }}
        />
        <DialogActionRow label="ذخیره تغییرات" busyLabel={uploading ? 'در حال آپلود آواتار...' : 'در حال ذخیره...'} busy={save.isPending} />
      </form>
    </AdminDialog>
  );
}

/** "حذف گروه"; one already gone counts as done. */
export function DeleteGroupDialog({ group, onOpenChange }: { group: Group | null; onOpenChange: (open: boolean) => void }) {
  const client = useQueryClient();
  const remove = useDeletion({
    remove: () => deleteGroup(group!.id),
    refresh: () => refreshGroupLists(client),
    close: () => onOpenChange(false),
    texts: { done: 'گروه با موفقیت حذف شد', gone: 'این گروه پیش‌تر حذف شده بود', fallback: 'خطا در حذف گروه' },
  });
  return (
    <AdminDialog open={group !== null} alert onOpenChange={(next) => !remove.isPending && onOpenChange(next)} title="حذف گروه" description="آیا مطمئن هستید که می‌خواهید این گروه را حذف کنید؟">
      <p className="admin-warning">{`با حذف گروه ${group?.name ?? ''}، تمام اعضای آن از گروه خارج می‌شوند. این عمل قابل بازگشت نیست.`}</p>
      <div className="admin-card">
        <div className="admin-person-text">
          <strong>اطلاعات گروه:</strong>
          <span>{`عنوان: ${group?.name ?? ''}`}</span>
          <span>{`تعداد اعضا: ${group?.memberCount ?? 0} نفر`}</span>
        </div>
      </div>
      <DialogActionRow danger label="حذف گروه" busyLabel="در حال حذف..." busy={remove.isPending} onConfirm={() => remove.mutate()} />
    </AdminDialog>
  );
}
