import { EmojiText } from '../../core/emoji';
import { useEffect, useState } from 'react';
import { EMOJI_GROUPS, loadEmojiIndex, type EmojiEntry } from './emoji-index';

/** The emoji picker: one group at a time, a click inserts the emoji at the caret. */
export function EmojiPicker({ onPick }: { onPick(emoji: string): void }) {
  const [entries, setEntries] = useState<EmojiEntry[] | null>(null);
  const [group, setGroup] = useState(EMOJI_GROUPS[0]!.group);
  useEffect(() => {
    let alive = true;
    void loadEmojiIndex().then((loaded) => alive && setEntries(loaded));
    return () => {
      alive = false;
    };
  }, []);

  return (
    <div className="chat-emoji-picker" role="dialog" aria-label="انتخاب اموجی">
      <div className="chat-emoji-groups" role="tablist">
        {EMOJI_GROUPS.map((item) => (
          <button key={item.group} type="button" role="tab" aria-selected={item.group === group} onClick={() => setGroup(item.group)}>
            {item.name}
          </button>
        ))}
      </div>
      <p className="chat-muted">یک اموجی انتخاب کنید…</p>
      <div className="chat-emoji-grid" role="tabpanel">
        {entries
          ?.filter((entry) => entry.group === group)
          .map((entry) => (
            <button
              key={entry.emoji}
              type="button"
              title={entry.shortcodes[0] ? `:${entry.shortcodes[0]}:` : undefined}
              onMouseDown={(event) => event.preventDefault()}
              onClick={() => onPick(entry.emoji)}
            >
              <EmojiText text={entry.emoji} size={24} />
            </button>
          ))}
      </div>
    </div>
  );
}
