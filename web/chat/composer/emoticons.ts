import { Extension, InputRule } from '@tiptap/core';

/** Text emoticons and the emoji they become when followed by a space. */
export const EMOTICONS: Readonly<Record<string, string>> = {
  ':)': '😊',
  ':-)': '😊',
  ':(': '😞',
  ':-(': '😞',
  ';)': '😉',
  ';-)': '😉',
  ':D': '😃',
  ':-D': '😃',
  ':P': '😛',
  ':-P': '😛',
  ':p': '😛',
  ':-p': '😛',
  ':O': '😮',
  ':-O': '😮',
  ':o': '😮',
  ':-o': '😮',
  ':|': '😐',
  ':-|': '😐',
  ':/': '😕',
  ':-/': '😕',
  '<3': '❤️',
  ':*': '😘',
  ':-*': '😘',
  'B)': '😎',
  'B-)': '😎',
  ":'(": '😢',
  XD: '😆',
  '>:(': '😠',
  'O:)': '😇',
  ':3': '😺',
};

const escape = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
// Longest first, so `>:(` wins over `:(` and `O:)` over `:)`.
const alternatives = Object.keys(EMOTICONS)
  .sort((a, b) => b.length - a.length)
  .map(escape)
  .join('|');
/** An emoticon at the start of the text or after white space, then the space just typed. */
export const EMOTICON_PATTERN = new RegExp(`(?:^|\\s)(${alternatives}) $`);

/** The emoji a typed text ends with, when it ends in an emoticon and a space. */
export function emoticonAtEnd(text: string): { emoticon: string; emoji: string } | null {
  const match = EMOTICON_PATTERN.exec(text);
  const emoticon = match?.[1];
  return emoticon ? { emoticon, emoji: EMOTICONS[emoticon]! } : null;
}

export const Emoticons = Extension.create({
  name: 'emoticons',
  addInputRules() {
    return [
      new InputRule({
        find: EMOTICON_PATTERN,
        handler: ({ state, range, match }) => {
          const emoticon = match[1]!;
          // The range covers the leading white space too; only the emoticon and the space change.
          const from = range.to - emoticon.length - 1;
          state.tr.insertText(`${EMOTICONS[emoticon]!} `, from, range.to);
        },
      }),
    ];
  },
});
