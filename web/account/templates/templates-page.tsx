import * as Dialog from '@radix-ui/react-dialog';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import type { Editor } from '@tiptap/react';
import { FileText, PenLine, Plus, Trash2 } from 'lucide-react';
import { useCallback, useRef, useState } from 'react';
import { toast } from 'sonner';
import { createTemplate, deleteTemplate, templateKeys, templatesQuery, updateTemplate, type Template } from '../../mail/compose/compose-api';
import { MailEditor } from '../../mail/compose/mail-editor';
import { TemplatePreview } from '../../mail/compose/template-dialog';
import { DialogHead } from '../../mail/dialog-head';
import { AccountCard, CardFormEnd } from './account-card';
import { ConfirmDeleteDialog } from './confirm-delete-dialog';
import { templateInputOf } from './template-form';
import '../../mail/mail.css';
import '../../mail/compose/compose.css';
import './account-cards.css';

function TemplateEditor({ editing, onDone }: { editing: Template | null; onDone(): void }) {
  const client = useQueryClient();
  const [title, setTitle] = useState(editing?.title ?? '');
  const [category, setCategory] = useState(editing?.category ?? '');
  const [description, setDescription] = useState(editing?.description ?? '');
  const [error, setError] = useState<string | null>(null);
  const editor = useRef<Editor | null>(null);
  const onReady = useCallback((ready: Editor | null) => {
    editor.current = ready;
  }, []);
  const save = useMutation({
    mutationFn: () => {
      const input = templateInputOf({ title, category, description, content: editor.current?.getHTML() ?? '' });
      if (typeof input === 'string') throw new RangeError(input);
      return editing ? updateTemplate(editing.id, input) : createTemplate(input);
    },
    onSuccess: () => {
      toast.success(editing ? 'قالب ویرایش شد' : 'قالب ساخته شد');
      void client.invalidateQueries({ queryKey: templateKeys.all() });
      onDone();
    },
    onError: (failure) => {
      if (failure instanceof RangeError) setError(failure.message);
      else toast.error('خطا در ذخیره قالب');
    },
  });
  return (
    <form
      onSubmit={(event) => {
        event.preventDefault();
        setError(null);
        save.mutate();
      }}
    >
      <label className="mail-field">
        عنوان
        <input value={title} onChange={(event) => setTitle(event.target.value)} />
      </label>
      <label className="mail-field">
        دسته‌بندی
        <input value={category} onChange={(event) => setCategory(event.target.value)} />
      </label>
      <label className="mail-field">
        توضیح
        <input value={description} onChange={(event) => setDescription(event.target.value)} />
      </label>
      <div className="mail-field">
        <span>محتوا</span>
        <MailEditor label="محتوا" initialContent={editing?.content ?? ''} onEdit={() => {}} onReady={onReady} templates={false} />
      </div>
      <CardFormEnd error={error} submitLabel={save.isPending ? 'در حال ذخیره...' : 'ذخیره'} busy={save.isPending} />
    </form>
  );
}

/** `/account/templates`: the organization's templates, written by its administrators. */
export function TemplatesPage() {
  const client = useQueryClient();
  const { data, isPending, isError } = useQuery(templatesQuery());
  const [dialog, setDialog] = useState<{ editing: Template | null } | null>(null);
  const [deleting, setDeleting] = useState<Template | null>(null);
  const remove = useMutation({
    mutationFn: (id: string) => deleteTemplate(id),
    onSuccess: () => toast.success('قالب حذف شد'),
    onError: () => toast.error('خطا در حذف قالب'),
    onSettled: () => {
      setDeleting(null);
      void client.invalidateQueries({ queryKey: templateKeys.all() });
    },
  });
  const create = () => setDialog({ editing: null });
  return (
    <div className="account-cards-page">
      <div className="account-cards-head">
        <button type="button" className="btn btn-primary" onClick={create}>
          <Plus size={16} aria-hidden />
          قالب جدید
        </button>
      </div>
      {isPending && <p className="mail-muted">در حال بارگذاری قالب‌ها...</p>}
      {isError && <p className="mail-form-error">خطا در دریافت قالب‌ها</p>}
      {data?.length === 0 && (
        <div className="account-cards-empty">
          <FileText size={32} aria-hidden />
          <strong>قالبی وجود ندارد</strong>
          <span className="mail-muted">برای شروع، اولین قالب متنی خود را بسازید.</span>
          <button type="button" className="btn btn-primary" onClick={create}>
            ساخت اولین قالب
          </button>
        </div>
      )}
      {data && data.length > 0 && (
        <ul className="account-cards" aria-label="قالب‌ها">
          {data.map((template) => (
            <AccountCard key={template.id} title={template.title} chip={template.category} text={template.description} createdAt={template.createdAt}>
              <div className="account-card-preview">
                <TemplatePreview content={template.content} />
              </div>
              <div className="account-card-actions">
                <button type="button" className="btn" onClick={() => setDialog({ editing: template })}>
                  <PenLine size={16} aria-hidden />
                  ویرایش
                </button>
                <button type="button" className="btn" onClick={() => setDeleting(template)}>
                  <Trash2 size={16} aria-hidden />
                  حذف
                </button>
              </div>
            </AccountCard>
          ))}
        </ul>
      )}
      <Dialog.Root open={dialog !== null} onOpenChange={(open) => !open && setDialog(null)}>
        <Dialog.Portal>
          <Dialog.Overlay className="dialog-overlay" />
          <Dialog.Content className="dialog-content account-card-dialog" dir="rtl" aria-describedby={undefined}>
            <DialogHead title={dialog?.editing ? 'ویرایش قالب' : 'قالب جدید'} />
            {dialog && <TemplateEditor editing={dialog.editing} onDone={() => setDialog(null)} />}
          </Dialog.Content>
        </Dialog.Portal>
      </Dialog.Root>
      <ConfirmDeleteDialog
        open={deleting !== null}
        title="حذف قالب"
        text={`آیا مطمئن هستید که می‌خواهید قالب «${deleting?.title ?? ''}» را حذف کنید؟ این عمل غیرقابل بازگشت است.`}
        busy={remove.isPending}
        onCancel={() => setDeleting(null)}
        onConfirm={() => deleting && remove.mutate(deleting.id)}
      />
    </div>
  );
}

export const Component = TemplatesPage;
