import { useQuery, useQueryClient } from '@tanstack/react-query';
import StarterKit from '@tiptap/starter-kit';
import { EditorContent, useEditor } from '@tiptap/react';
import { useEffect, useState } from 'react';
import { useNavigate, useParams } from 'react-router-dom';
import { toast } from 'sonner';
import { apiErrorMessage } from '../../core/api/api-error';
import { adminHighlightsQuery, adminPageQuery, createPage, highlightKeys, updatePage } from './api';
import { textLines } from '../sticky-notes/model';
import './highlights.css';

const hasText = (html: string) => textLines(html).some((line) => line.trim() !== '') || /<img\b/i.test(html);

/** "افزودن صفحه" / "ویرایش صفحه": title, status and the content in the rich-text editor. */
export function PageEditorPage() {
  const { highlightId = '', pageId } = useParams();
  const navigate = useNavigate();
  const client = useQueryClient();
  const highlights = useQuery(adminHighlightsQuery());
  const existing = useQuery({ ...adminPageQuery(highlightId, pageId ?? ''), enabled: Boolean(pageId) });
  const [title, setTitle] = useState('');
  const [isActive, setActive] = useState(true);
  const [errors, setErrors] = useState<{ title?: string; content?: string }>({});
  const [saving, setSaving] = useState(false);
  const editor = useEditor({
    extensions: [StarterKit.configure({ link: { openOnClick: false, HTMLAttributes: { target: '_blank', rel: 'noopener noreferrer' } } })],
    content: '',
    editorProps: { attributes: { 'aria-label': 'محتوا', role: 'textbox', 'aria-multiline': 'true' } },
  });

  useEffect(() => {
    if (!existing.data || !editor) return;
    setTitle(existing.data.title);
    setActive(existing.data.isActive);
    editor.commands.setContent(existing.data.content);
  }, [existing.data, editor]);

  const back = `/account/highlights/${encodeURIComponent(highlightId)}/pages`;
  if (highlights.isSuccess && !highlights.data.some((item) => item.id === highlightId)) {
    return (
      <section className="empty-state">
        <h2>هایلایت نامعتبر است</h2>
      </section>
    );
  }

  const save = async () => {
    const content = editor?.getHTML() ?? '';
    const found = { title: title.trim() ? undefined : 'عنوان الزامی است', content: hasText(content) ? undefined : 'محتوا الزامی است' };
    setErrors(found);
    if (found.title || found.content) return;
    setSaving(true);
    try {
      const fields = { title: title.trim(), content, contentFormat: 'html' as const, isActive };
      if (pageId) await updatePage(highlightId, pageId, fields);
      else await createPage(highlightId, { ...fields, sortOrder: 0 });
      toast.success(pageId ? 'صفحه ویرایش شد' : 'صفحه ایجاد شد');
      await client.invalidateQueries({ queryKey: highlightKeys.adminPages(highlightId) });
      void client.invalidateQueries({ queryKey: ['/v1/highlights'] });
      navigate(back);
    } catch (error) {
      console.error('Save highlight page error:', error);
      toast.error(apiErrorMessage(error));
    } finally {
      setSaving(false);
    }
  };

  return (
    <section className="highlight-admin">
      <header>
        <h2>{pageId ? 'ویرایش صفحه' : 'افزودن صفحه'}</h2>
        <p className="highlight-muted">مدیریت و ویرایش محتوای صفحات هایلایت</p>
      </header>
      <form
        className="highlight-form"
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
        <label className="field">
          <span>عنوان</span>
          <input value={title} aria-invalid={Boolean(errors.title)} onChange={(event) => setTitle(event.target.value)} />
          {errors.title && <p className="error">{errors.title}</p>}
        </label>
        <label>
          <input type="checkbox" role="switch" checked={isActive} onChange={(event) => setActive(event.target.checked)} /> {isActive ? 'فعال' : 'غیرفعال'}
        </label>
        <div className="field">
          <span>محتوا</span>
          <EditorContent editor={editor} className="highlight-editor" />
          {errors.content && <p className="error">{errors.content}</p>}
        </div>
        <div className="dialog-actions">
          <button type="submit" className="btn btn-primary" disabled={saving || (Boolean(pageId) && !existing.data)}>
            {saving ? 'در حال ذخیره...' : 'ذخیره'}
          </button>
          <button type="button" className="btn" onClick={() => navigate(back)}>
            انصراف
          </button>
        </div>
      </form>
    </section>
  );
}

export const Component = PageEditorPage;
