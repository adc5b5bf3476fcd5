import Highlight from '@tiptap/extension-highlight';
import Image from '@tiptap/extension-image';
import { TaskItem, TaskList } from '@tiptap/extension-list';
import TextAlign from '@tiptap/extension-text-align';
import { Placeholder } from '@tiptap/extensions';
import { EditorContent, useEditor, type Editor } from '@tiptap/react';
import StarterKit from '@tiptap/starter-kit';
import {
  AlignCenter,
  AlignJustify,
  AlignLeft,
  AlignRight,
  Bold,
  Code,
  FileText,
  Highlighter,
  ImagePlus,
  Italic,
  Link2,
  List,
  ListChecks,
  ListOrdered,
  Quote,
  Redo2,
  SquareCode,
  Sparkles,
  Strikethrough,
  Underline,
  Undo2,
  type LucideIcon,
} from 'lucide-react';
import { lazy, Suspense, useEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import { uploadMailAttachment } from './compose-api';

const TemplateDialog = lazy(() => import('./template-dialog'));

export const EDITOR_PLACEHOLDER = 'اینجا کلیک کنید و شروع به نوشتن کنید…';
const IMAGE_LIMIT_BYTES = 5 * 1024 * 1024;
const IMAGES_AT_A_TIME = 3;
const ASSISTANT_SOON = 'این قابلیت در آینده در این بخش ارائه خواهد شد';

interface Tool {
  label: string;
  icon: LucideIcon;
  run(editor: Editor): void;
}

const TOOLS: Tool[][] = [
  [
    { label: 'پررنگ', icon: Bold, run: (e) => e.chain().focus().toggleBold().run() },
    { label: 'کج', icon: Italic, run: (e) => e.chain().focus().toggleItalic().run() },
    { label: 'زیرخط', icon: Underline, run: (e) => e.chain().focus().toggleUnderline().run() },
    { label: 'خط خورده', icon: Strikethrough, run: (e) => e.chain().focus().toggleStrike().run() },
    { label: 'کد', icon: Code, run: (e) => e.chain().focus().toggleCode().run() },
    { label: 'هایلایت', icon: Highlighter, run: (e) => e.chain().focus().toggleHighlight().run() },
  ],
  [
    { label: 'فهرست نشانه‌دار', icon: List, run: (e) => e.chain().focus().toggleBulletList().run() },
    { label: 'فهرست شماره‌دار', icon: ListOrdered, run: (e) => e.chain().focus().toggleOrderedList().run() },
    { label: 'فهرست کارها', icon: ListChecks, run: (e) => e.chain().focus().toggleTaskList().run() },
    { label: 'نقل قول', icon: Quote, run: (e) => e.chain().focus().toggleBlockquote().run() },
    { label: 'بلوک برنامه', icon: SquareCode, run: (e) => e.chain().focus().toggleCodeBlock().run() },
  ],
  [
    { label: 'راست‌چین', icon: AlignRight, run: (e) => e.chain().focus().setTextAlign('right').run() },
    { label: 'وسط‌چین', icon: AlignCenter, run: (e) => e.chain().focus().setTextAlign('center').run() },
    { label: 'چپ‌چین', icon: AlignLeft, run: (e) => e.chain().focus().setTextAlign('left').run() },
    { label: 'هم‌تراز', icon: AlignJustify, run: (e) => e.chain().focus().setTextAlign('justify').run() },
  ],
  [
    { label: 'واگرد', icon: Undo2, run: (e) => e.chain().focus().undo().run() },
    { label: 'انجام دوباره', icon: Redo2, run: (e) => e.chain().focus().redo().run() },
  ],
];

function setLink(editor: Editor) {
  const previous = (editor.getAttributes('link').href as string | undefined) ?? '';
  const address = window.prompt('نشانی پیوند', previous);
  if (address === null) return;
  if (address.trim() === '') editor.chain().focus().extendMarkRange('link').unsetLink().run();
  else editor.chain().focus().extendMarkRange('link').setLink({ href: address.trim() }).run();
}

/** Images for the body: image files only, at most 5 MiB each and 3 at a time, uploaded and placed by address. */
async function insertImages(editor: Editor, files: readonly File[]) {
  const chosen = files.filter((file) => file.type.startsWith('image/')).slice(0, IMAGES_AT_A_TIME);
  if (files.length > IMAGES_AT_A_TIME) toast.error('هر بار حداکثر ۳ تصویر');
  for (const file of chosen) {
    if (file.size > IMAGE_LIMIT_BYTES) {
      toast.error(`حجم تصویر «${file.name}» بیش از ۵ مگابایت است`);
      continue;
    }
    try {
      const uploaded = await uploadMailAttachment(file).promise;
      editor.chain().focus().setImage({ src: uploaded.url, alt: uploaded.fileName }).run();
    } catch {
      toast.error(`خطا در آپلود فایل ${file.name}`);
    }
  }
}

/**
 * The mail body editor, right to left. Each change only tells `onEdit` (cheap on every
 * keystroke, whatever the length of the body); the HTML is read from the editor when needed.
 */
export function MailEditor({
  label,
  initialContent = '',
  onEdit,
  onReady,
  templates = true,
}: {
  label: string;
  initialContent?: string;
  onEdit(): void;
  /** The editor once built, then null when it goes (with its text as it was). */
  onReady(editor: Editor | null, lastContent?: string): void;
  templates?: boolean;
}) {
  const onEditRef = useRef(onEdit);
  onEditRef.current = onEdit;
  const imageInput = useRef<HTMLInputElement>(null);
  const [templatesOpen, setTemplatesOpen] = useState(false);
  const editor = useEditor({
    extensions: [
      StarterKit.configure({ heading: { levels: [1, 2, 3, 4] }, link: { openOnClick: false, HTMLAttributes: { target: '_blank', rel: 'noopener noreferrer' } } }),
      Highlight,
      TextAlign.configure({ types: ['heading', 'paragraph'] }),
      TaskList,
      TaskItem.configure({ nested: true }),
      Image,
      Placeholder.configure({ placeholder: EDITOR_PLACEHOLDER }),
    ],
    content: initialContent,
    editorProps: { attributes: { dir: 'rtl', 'aria-label': label, 'aria-multiline': 'true', role: 'textbox', class: 'compose-editor-body' } },
    onUpdate: () => onEditRef.current(),
    shouldRerenderOnTransaction: false,
  });
  useEffect(() => {
    onReady(editor);
    return () => onReady(null, editor && !editor.isDestroyed ? editor.getHTML() : undefined);
  }, [editor, onReady]);

  const heading = (value: string) => {
    if (!editor) return;
    const level = Number(value);
    if (level >= 1 && level <= 4) editor.chain().focus().toggleHeading({ level: level as 1 | 2 | 3 | 4 }).run();
    else editor.chain().focus().setParagraph().run();
  };
  return (
    <div className="compose-editor">
      <div className="compose-editor-tools" role="toolbar" aria-label="ابزارهای ویرایش">
        <select aria-label="سرتیتر" defaultValue="0" onChange={(event) => heading(event.target.value)}>
          <option value="0">متن</option>
          {[1, 2, 3, 4].map((level) => (
            <option key={level} value={level}>{`سرتیتر ${level}`}</option>
          ))}
        </select>
        {TOOLS.map((group, index) => (
          <span key={index} className="compose-tool-group">
            {group.map((tool) => (
              <button key={tool.label} type="button" className="mail-tool" title={tool.label} aria-label={tool.label} onClick={() => editor && tool.run(editor)}>
                <tool.icon size={17} aria-hidden />
              </button>
            ))}
          </span>
        ))}
        <span className="compose-tool-group">
          <button type="button" className="mail-tool" title="پیوند" aria-label="پیوند" onClick={() => editor && setLink(editor)}>
            <Link2 size={17} aria-hidden />
          </button>
          <button type="button" className="mail-tool" title="تصویر" aria-label="تصویر" onClick={() => imageInput.current?.click()}>
            <ImagePlus size={17} aria-hidden />
          </button>
          {templates && (
            <button type="button" className="btn compose-template-button" onClick={() => setTemplatesOpen(true)}>
              <FileText size={16} aria-hidden />
              قالب
            </button>
          )}
          <button type="button" className="mail-tool" title="دستیار" aria-label="دستیار" onClick={() => toast.info(ASSISTANT_SOON, { duration: 4000 })}>
            <Sparkles size={17} aria-hidden />
          </button>
        </span>
        <input
          ref={imageInput}
          type="file"
          accept="image/*"
          multiple
          hidden
          onChange={(event) => {
            const files = [...(event.target.files ?? [])];
            event.target.value = '';
            if (editor) void insertImages(editor, files);
          }}
        />
      </div>
      <EditorContent editor={editor} className="compose-editor-content" />
      {templatesOpen && (
        <Suspense fallback={null}>
          <TemplateDialog open={templatesOpen} onOpenChange={setTemplatesOpen} editor={editor} />
        </Suspense>
      )}
    </div>
  );
}
