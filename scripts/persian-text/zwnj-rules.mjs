// Finds Persian words written without the zero-width non-joiner (U+200C) that standard
// orthography puts in them, and the spelling to use instead.
import { KNOWN_FIXES, NOT_PLURAL, NOT_VERB_PREFIX } from './zwnj-words.mjs';

export const ZWNJ = '\u200c';

// Arabic-script letters (no digits, no punctuation such as ، ؛ ؟ ٪) and the non-joiner itself.
const LETTER = '[\\u0621-\\u064A\\u0671-\\u06D3\\u06D5\\u06FA-\\u06FC\\u06FF]';
const WORD = new RegExp(`${LETTER}(?:${LETTER}|\\u200c)*`, 'gu');
const PLURAL = /^(.+?)(ها|های|هایی|هایم|هایت|هایش|هایمان|هایتان|هایشان)$/u;
// Letters that never join the letter after them: a non-joiner after them changes nothing.
const NON_JOINING = new Set([...'اآأإءؤدذرزژوة']);

/** The standard spelling of one word, or null when it is already right. */
export function fixWord(word) {
  if (word.includes(ZWNJ)) return null;
  const known = KNOWN_FIXES.get(word);
  if (known) return known;
  const prefix = /^(نمی|می)(.+)$/u.exec(word);
  if (prefix && !NOT_VERB_PREFIX.has(word)) return `${prefix[1]}${ZWNJ}${prefix[2]}`;
  const plural = PLURAL.exec(word);
  if (plural && !NOT_PLURAL.has(word) && plural[1].length >= 2 && !NON_JOINING.has(plural[1].at(-1))) {
    return `${plural[1]}${ZWNJ}${plural[2]}`;
  }
  return null;
}

// A verbal prefix or a plural suffix written as a word of its own, after a plain space.
const SPLIT_PREFIX = new RegExp(`(?<!${LETTER}|\\u200c)(نمی|می) (${LETTER}+)`, 'gu');
const SPLIT_PLURAL = new RegExp(`(${LETTER}) (ها|های|هایی)(?!${LETTER}|\\u200c)`, 'gu');

/**
 * Every place in `text` that lacks a non-joiner: its offset, the text found there and its fix.
 * Sorted by offset; the places never overlap.
 */
export function findMissingZwnj(text) {
  const found = [];
  for (const match of text.matchAll(SPLIT_PREFIX)) {
    found.push({ index: match.index, found: match[0], fix: `${match[1]}${ZWNJ}${match[2]}` });
  }
  for (const match of text.matchAll(SPLIT_PLURAL)) {
    const index = match.index + match[1].length;
    found.push({ index, found: match[0].slice(match[1].length), fix: `${ZWNJ}${match[2]}` });
  }
  const covered = (index) => found.some((place) => index >= place.index && index < place.index + place.found.length);
  for (const match of text.matchAll(WORD)) {
    if (covered(match.index)) continue;
    const fix = fixWord(match[0]);
    if (fix) found.push({ index: match.index, found: match[0], fix });
  }
  return found.sort((a, b) => a.index - b.index);
}

/** `text` with every missing non-joiner put in. */
export function fixText(text) {
  let result = '';
  let from = 0;
  for (const place of findMissingZwnj(text)) {
    result += text.slice(from, place.index) + place.fix;
    from = place.index + place.found.length;
  }
  return result + text.slice(from);
}
