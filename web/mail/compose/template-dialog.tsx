import * as Dialog from '@radix-ui/react-dialog';
import { useQuery } from '@tanstack/react-query';
import type { Editor } from '@tiptap/react';
import { useState } from 'react';
import { toast } from 'sonner';
import { sanitizeMessageHtml } from '../../core/html/sanitize';
import { DialogHead } from '../dialog-head';
import { LoadFailure } from '../load-failure';
import { templatesQuery, type Template } from './compose-api';

export const templateInsertedText = (title: string) => `قالب "${title}" با موفقیت اضافه شد`;

/** Places the template's content at the cursor; the toast tells how it went. */
export function insertTemplate(editor: Editor | null, template: Template): boolean {
  if (!editor) {
    toast.error('ویرایشگر در دسترس نیست');
    return false;
  }
  try {
    editor.chain().focus().insertContent(sanitizeMessageHtml(template.content)).run();
    toast.success(templateInsertedText(template.title));
    return true;
  } catch (error) {
    console.error('Insert template error:', error);
    toast.error('خطا در افزودن قالب');
    return false;
  }
}

/** A template's content as a preview: other people's HTML, so always sanitized. */
export function TemplatePreview({ content }: { content: string }) {
  // The preview scrolls, so it takes the focus to be scrolled from the keyboard.
  return (
    <div
      className="compose-template-preview mail-body"
      tabIndex={0}
      role="region"
      aria-label="پیش‌نمایش قالب"
      dangerouslySetInnerHTML={{ __html: sanitizeMessageHtml(content) }}
    />
  );
}

/** "قالب‌های آماده": the organization's templates as cards; choosing one inserts it at the cursor. */
export default function TemplateDialog({ open, onOpenChange, editor }: { open: boolean; onOpenChange(open: boolean): void; editor: Editor | null }) {
  const { data, isPending, isError, error, refetch } = useQuery({ ...templatesQuery(), enabled: open });
  const [previewId, setPreviewId] = useState<string | null>(null);
  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-content compose-templates" dir="rtl">
          <DialogHead title="قالب‌های آماده" />
          <Dialog.Description className="mail-muted">یکی از قالب‌های آماده را انتخاب کنید تا به صورت خودکار در ویرایشگر قرار گیرد</Dialog.Description>
          {isError ? (
            <LoadFailure error={error} fallback="خطا در دریافت قالب‌ها" onRetry={() => void refetch()} />
          ) : (
            isPending && <p className="mail-muted">در حال بارگذاری قالب‌ها...</p>
          )}
          {data?.length === 0 && <p className="mail-muted">هنوز قالبی ساخته نشده است.</p>}
          <ul className="compose-template-cards">
            {data?.map((template) => (
              <li key={template.id} className="compose-template-card">
                <div className="compose-template-title">
                  <strong>{template.title}</strong>
                  {template.category && <span className="mail-chip">{template.category}</span>}
                </div>
                {template.description && <p className="mail-muted">{template.description}</p>}
                {previewId === template.id && <TemplatePreview content={template.content} />}
                <div className="mail-dialog-actions">
                  <button type="button" className="btn" aria-expanded={previewId === template.id} onClick={() => setPreviewId(previewId === template.id ? null : template.id)}>
                    مشاهده
                  </button>
                  <button
                    type="button"
                    className="btn btn-primary"
                    onClick={() => {
                      if (insertTemplate(editor, template)) onOpenChange(false);
                    }}
                  >
                    انتخاب قالب
                  </button>
                </div>
              </li>
            ))}
          </ul>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
