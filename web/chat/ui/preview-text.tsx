import { StickyNote } from 'lucide-react';
import { EmojiText } from '../../core/emoji';
import { PREVIEW_MARK } from '../../workspace/sticky-notes/embed';

/** A one-line message preview; a sticky note's mark is drawn as the note icon. */
export function PreviewText({ text, size }: { text: string; size: number }) {
  if (!text.startsWith(PREVIEW_MARK)) return <EmojiText text={text} size={size} />;
  return (
    <>
      <StickyNote className="chat-preview-icon" size={14} role="img" aria-label="یادداشت" />{' '}
      <EmojiText text={text.slice(PREVIEW_MARK.length)} size={size} />
    </>
  );
}
