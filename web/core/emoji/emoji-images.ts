/**
 * Emoji drawn as images: the sequences of a text that are emoji, the image file of each and the
 * HTML that shows them. The images are the Twemoji set (graphics by Twitter and contributors,
 * CC-BY 4.0), shipped inside the web build under /emoji/ and requested only when shown.
 */

/** Where the build puts the images: /emoji/<code points>.svg from the root of the origin. */
export const EMOJI_IMAGE_DIRECTORY = '/emoji/';
export const DEFAULT_EMOJI_SIZE = 20;

// A flag, a keycap, or a pictograph with its presentation selector or skin tone, tag sequence
// (subdivision flags) and zero-width-joined parts.
const EMOJI_SEQUENCE =
  /\p{Regional_Indicator}{2}|[#*0-9]\uFE0F?\u20E3|\p{Extended_Pictographic}(?:\uFE0F|\p{Emoji_Modifier})?(?:[\u{E0020}-\u{E007E}]+\u{E007F})?(?:\u200D\p{Extended_Pictographic}(?:\uFE0F|\p{Emoji_Modifier})?)*/gu;
const PRESENTS_AS_EMOJI = /^\p{Emoji_Presentation}/u;
// A quick look for anything that could start an emoji, so plain text costs one test.
const MAY_HOLD_EMOJI = /\p{Extended_Pictographic}|\p{Regional_Indicator}|\u20E3/u;

/**
 * Whether a matched sequence shows as an emoji: characters such as © or ↔ are text unless
 * asked for as emoji (U+FE0F) or part of a longer sequence.
 */
function drawnAsEmoji(sequence: string): boolean {
  return [...sequence].length > 1 || PRESENTS_AS_EMOJI.test(sequence);
}

const hexOf = (text: string) => [...text].map((char) => char.codePointAt(0)!.toString(16)).join('-');

/**
 * The image files that may draw a sequence, best first: the set names its files by code point
 * and drops U+FE0F except inside zero-width-joined sequences, where some files keep it.
 */
export function emojiImageNames(sequence: string): string[] {
  const stripped = hexOf(sequence.replace(/\uFE0F/g, ''));
  if (!sequence.includes('\u200D')) return [stripped];
  const full = hexOf(sequence);
  return full === stripped ? [full] : [full, stripped];
}

export const emojiImageUrl = (name: string) => `${EMOJI_IMAGE_DIRECTORY}${name}.svg`;

export type EmojiPart = { text: string } | { emoji: string };

const PLAIN: readonly EmojiPart[] = [];
const recentSplits = new Map<string, EmojiPart[]>();

/** A text cut into plain runs and emoji (short texts, such as reactions and previews, are remembered). */
export function splitEmoji(text: string): EmojiPart[] {
  if (!MAY_HOLD_EMOJI.test(text)) return text ? [{ text }] : (PLAIN as EmojiPart[]);
  const known = recentSplits.get(text);
  if (known) return known;
  const parts = cutIntoParts(text);
  if (text.length <= 200) {
    if (recentSplits.size >= 500) recentSplits.delete(recentSplits.keys().next().value!);
    recentSplits.set(text, parts);
  }
  return parts;
}

function cutIntoParts(text: string): EmojiPart[] {
  const parts: EmojiPart[] = [];
  let last = 0;
  for (const match of text.matchAll(EMOJI_SEQUENCE)) {
    const emoji = match[0];
    if (!drawnAsEmoji(emoji)) continue;
    if (match.index! > last) parts.push({ text: text.slice(last, match.index) });
    parts.push({ emoji });
    last = match.index! + emoji.length;
  }
  if (last < text.length) parts.push({ text: text.slice(last) });
  return parts;
}

export function containsEmoji(text: string): boolean {
  if (!MAY_HOLD_EMOJI.test(text)) return false;
  EMOJI_SEQUENCE.lastIndex = 0;
  for (const match of text.matchAll(EMOJI_SEQUENCE)) if (drawnAsEmoji(match[0])) return true;
  return false;
}

/** The text is one emoji and nothing else but white space. */
export function isLoneEmoji(text: string): boolean {
  const parts = splitEmoji(text.trim());
  return parts.length === 1 && 'emoji' in parts[0]!;
}

/** An image element for one emoji; the text stays its alternative, so copying keeps the character. */
export function emojiImage(document: Document, emoji: string, size: number): HTMLImageElement {
  const [first, ...fallbacks] = emojiImageNames(emoji);
  const image = document.createElement('img');
  image.className = 'emoji';
  image.alt = emoji;
  image.draggable = false;
  image.setAttribute('loading', 'lazy');
  image.width = size;
  image.height = size;
  image.src = emojiImageUrl(first!);
  image.dataset.emojiHtml = '';
  if (fallbacks.length) image.dataset.fallback = fallbacks.join(' ');
  return image;
}

const SKIPPED = new Set(['CODE', 'PRE', 'SCRIPT', 'STYLE', 'TEXTAREA']);

/** Replaces the emoji in the text of an element (not inside code) with their images. */
export function drawEmojiIn(root: Element | DocumentFragment, size = DEFAULT_EMOJI_SIZE): void {
  const document = root.ownerDocument!;
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT, {
    acceptNode: (node) => {
      for (let parent = node.parentElement; parent && parent !== root; parent = parent.parentElement) {
        if (SKIPPED.has(parent.tagName)) return NodeFilter.FILTER_REJECT;
      }
      return NodeFilter.FILTER_ACCEPT;
    },
  });
  const texts: Text[] = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) texts.push(node as Text);
  for (const node of texts) {
    const parts = splitEmoji(node.data);
    if (!parts.some((part) => 'emoji' in part)) continue;
    node.replaceWith(
      ...parts.map((part) => ('emoji' in part ? emojiImage(document, part.emoji, size) : document.createTextNode(part.text))),
    );
  }
}

/** Safe HTML (already sanitized) with its emoji drawn as images. */
export function drawEmojiInHtml(html: string, size = DEFAULT_EMOJI_SIZE): string {
  if (!containsEmoji(html)) return html;
  const template = document.createElement('template');
  template.innerHTML = html;
  drawEmojiIn(template.content, size);
  return template.innerHTML;
}

/**
 * An image the set lacks (an emoji newer than the set) tries its next file name, then gives way
 * to the character itself. One listener for the whole page, since image errors do not bubble.
 */
export function recoverMissingEmojiImages(target: Document = document): () => void {
  const onError = (event: Event) => {
    const image = event.target;
    // Images drawn by components recover on their own; these are the ones drawn into HTML.
    if (!(image instanceof HTMLImageElement) || image.dataset.emojiHtml === undefined) return;
    const [next, ...rest] = (image.dataset.fallback ?? '').split(' ').filter(Boolean);
    if (next) {
      if (rest.length) image.dataset.fallback = rest.join(' ');
      else delete image.dataset.fallback;
      image.src = emojiImageUrl(next);
      return;
    }
    image.replaceWith(target.createTextNode(image.alt));
  };
  target.addEventListener('error', onError, true);
  return () => target.removeEventListener('error', onError, true);
}

/**
 * The first `limit` characters of a text, counted in code points so an emoji is never cut into a
 * half that no font can draw.
 */
export function cutText(text: string, limit: number): string {
  const chars = [...text];
  return chars.length <= limit ? text : chars.slice(0, limit).join('');
}
