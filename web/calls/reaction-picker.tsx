import { EmojiText } from '../core/emoji';
import { useState } from 'react';
import { REACTION_EMOJI } from './reactions';

/** "ارسال ایموجی" and its menu of reaction emoji; a pick closes the menu. */
export function ReactionPicker({ onReact }: { onReact(emoji: string): void }) {
  const [open, setOpen] = useState(false);
  return (
    <div className="call-reactions">
      <button type="button" className="btn" aria-expanded={open} onClick={() => setOpen((was) => !was)}>
        ارسال ایموجی
      </button>
      {open && (
        <div className="call-reaction-picker" role="menu">
          {REACTION_EMOJI.map((emoji) => (
            <button
              key={emoji}
              type="button"
              role="menuitem"
              aria-label={emoji}
              onClick={() => {
                onReact(emoji);
                setOpen(false);
              }}
            >
              <EmojiText text={emoji} size={24} />
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
