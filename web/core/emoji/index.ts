export { EmojiImage, EmojiProvider, EmojiText, useEmojiSize } from './emoji-text';
export {
  DEFAULT_EMOJI_SIZE,
  containsEmoji,
  cutText,
  drawEmojiIn,
  drawEmojiInHtml,
  emojiImageNames,
  emojiImageUrl,
  isLoneEmoji,
  splitEmoji,
} from './emoji-images';
