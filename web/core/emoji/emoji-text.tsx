import { createContext, memo, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { DEFAULT_EMOJI_SIZE, emojiImageNames, emojiImageUrl, recoverMissingEmojiImages, splitEmoji } from './emoji-images';

const EmojiSize = createContext(DEFAULT_EMOJI_SIZE);

/**
 * The emoji rendering of the window: emoji are drawn as images of one set, `size` pixels unless a
 * component asks otherwise. Nothing is loaded until an emoji is shown.
 */
export function EmojiProvider({ size = DEFAULT_EMOJI_SIZE, children }: { size?: number; children: ReactNode }) {
  useEffect(() => recoverMissingEmojiImages(), []);
  return <EmojiSize.Provider value={size}>{children}</EmojiSize.Provider>;
}

export function useEmojiSize(): number {
  return useContext(EmojiSize);
}

/** One emoji as an image; an emoji the set lacks shows as its character. */
export const EmojiImage = memo(function EmojiImage({ emoji, size }: { emoji: string; size?: number }) {
  const defaultSize = useEmojiSize();
  const names = useMemo(() => emojiImageNames(emoji), [emoji]);
  const [attempt, setAttempt] = useState(0);
  const pixels = size ?? defaultSize;
  if (attempt >= names.length) return <>{emoji}</>;
  return (
    <img
      className="emoji"
      src={emojiImageUrl(names[attempt]!)}
      alt={emoji}
      width={pixels}
      height={pixels}
      loading="lazy"
      draggable={false}
      onError={() => setAttempt((tried) => tried + 1)}
    />
  );
});

/** A text with its emoji drawn as images (`size` pixels, 20 by default; larger for a lone emoji). */
export const EmojiText = memo(function EmojiText({ text, size }: { text: string; size?: number }) {
  const parts = useMemo(() => splitEmoji(text), [text]);
  if (!parts.some((part) => 'emoji' in part)) return <>{text}</>;
  return (
    <>
      {parts.map((part, index) => ('emoji' in part ? <EmojiImage key={index} emoji={part.emoji} size={size} /> : part.text))}
    </>
  );
});
