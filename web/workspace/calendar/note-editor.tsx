import { Placeholder } from '@tiptap/extensions';
import { EditorContent, useEditor } from '@tiptap/react';
import StarterKit from '@tiptap/starter-kit';
import { useEffect, useRef } from 'react';

const attributesOf = (label: string, editable: boolean) => ({
  dir: 'rtl',
  'aria-label': label,
  role: 'textbox',
  'aria-multiline': 'true',
  'aria-readonly': String(!editable),
  class: 'calendar-note-text',
});

/**
 * The rich-text editor of one day's note. `content` is what the day holds now (unsaved text
 * first); it replaces the editor's text when the day changes or when it differs from what is
 * shown, without counting as an edit. Read-only until `editable`.
 */
export function NoteEditor({
  day,
  content,
  editable,
  label,
  onChange,
}: {
  day: string;
  content: string;
  editable: boolean;
  label: string;
  onChange(day: string, html: string): void;
}) {
  const latest = useRef({ day, onChange });
  latest.current = { day, onChange };
  const editor = useEditor({
    extensions: [
      StarterKit.configure({
        link: { openOnClick: false, autolink: true, HTMLAttributes: { target: '_blank', rel: 'noopener noreferrer nofollow' } },
      }),
      Placeholder.configure({ placeholder: 'یادداشت این روز را بنویسید…' }),
    ],
    content,
    editable,
    editorProps: { attributes: attributesOf(label, editable) },
    onUpdate: ({ editor: changed }) => latest.current.onChange(latest.current.day, changed.isEmpty ? '' : changed.getHTML()),
  });

  useEffect(() => {
    if (!editor) return;
    editor.setEditable(editable, false);
  }, [editor, editable]);

  useEffect(() => {
    if (!editor) return;
    const shown = editor.isEmpty ? '' : editor.getHTML();
    if (shown !== content) editor.commands.setContent(content, { emitUpdate: false });
  }, [editor, day, content]);

  useEffect(() => {
    editor?.setOptions({ editorProps: { attributes: attributesOf(label, editable) } });
  }, [editor, label, editable]);

  return <EditorContent editor={editor} className="calendar-note-editor" />;
}
