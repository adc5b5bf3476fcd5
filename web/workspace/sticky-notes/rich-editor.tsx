import StarterKit from '@tiptap/starter-kit';
import { EditorContent, useEditor } from '@tiptap/react';
import { useEffect, useRef } from 'react';
import type { DraftHolder } from './note-saver';

export const RICH_SAVE_DELAY_MS = 400;
const AUTO_LINK = /^(https?:\/\/|tel:)/i;

/**
 * The note's small rich-text editor; its HTML is handed on 400 ms after the last change, at
 * once when it closes, and whenever `drafts` asks for it first (a save round, leaving the page).
 */
export function RichEditor({ body, label, drafts, onChange }: { body: string; label: string; drafts: DraftHolder; onChange(html: string): void }) {
  const latest = useRef(onChange);
  latest.current = onChange;
  const waiting = useRef<{ timer: ReturnType<typeof setTimeout>; html: string; release(): void } | null>(null);
  const handOver = () => {
    const left = waiting.current;
    if (!left) return;
    waiting.current = null;
    clearTimeout(left.timer);
    left.release();
    latest.current(left.html);
  };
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
      const earlier = waiting.current;
      if (earlier) clearTimeout(earlier.timer);
      waiting.current = {
        html: current.getHTML(),
        timer: setTimeout(handOver, RICH_SAVE_DELAY_MS),
        release: earlier?.release ?? drafts.holdDraft(handOver),
      };
    },
  });

  useEffect(() => handOver, []);

  return <EditorContent editor={editor} className="sticky-rich-host" />;
}
