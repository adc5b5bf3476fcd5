import StarterKit from '@tiptap/starter-kit';
import { EditorContent, useEditor } from '@tiptap/react';
import { useEffect, useRef } from 'react';

export const RICH_SAVE_DELAY_MS = 400;
const AUTO_LINK = /^(https?:\/\/|tel:)/i;

/** The note's small rich-text editor; its HTML is handed on 400 ms after the last change, and at once when it closes. */
export function RichEditor({ body, label, onChange }: { body: string; label: string; onChange(html: string): void }) {
  const latest = useRef(onChange);
  latest.current = onChange;
  const waiting = useRef<{ timer: ReturnType<typeof setTimeout>; html: string } | null>(null);
  const editor = useEditor({
    extensions: [
      StarterKit.configure({
        blockquote: false,
        code: false,
        codeBlock: false,
        horizontalRule: false,
        bulletList: false,
        orderedList: false,
        listItem: false,
        listKeymap: false,
        link: {
          autolink: true,
          openOnClick: true,
          linkOnPaste: true,
          protocols: ['tel'],
          shouldAutoLink: (url) => AUTO_LINK.test(url),
          isAllowedUri: (url) => AUTO_LINK.test(url),
          HTMLAttributes: { target: '_blank', rel: 'noopener noreferrer' },
        },
      }),
    ],
    content: body,
    editorProps: { attributes: { 'aria-label': label, role: 'textbox', 'aria-multiline': 'true', class: 'sticky-rich' } },
    onUpdate: ({ editor: current }) => {
      if (waiting.current) clearTimeout(waiting.current.timer);
      const html = current.getHTML();
      waiting.current = {
        html,
        timer: setTimeout(() => {
          waiting.current = null;
          latest.current(html);
        }, RICH_SAVE_DELAY_MS),
      };
    },
  });

  useEffect(
    () => () => {
      const left = waiting.current;
      if (!left) return;
      clearTimeout(left.timer);
      latest.current(left.html);
    },
    [],
  );

  return <EditorContent editor={editor} className="sticky-rich-host" />;
}
