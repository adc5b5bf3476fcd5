import DOMPurify from 'dompurify';

const ALLOWED_TAGS = [
  'p', 'br', 'hr', 'span', 'div', 'strong', 'b', 'em', 'i', 'u', 's', 'del', 'mark', 'sub', 'sup', 'code', 'pre',
  'blockquote', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'ul', 'ol', 'li', 'a', 'img', 'table', 'thead', 'tbody', 'tfoot',
  'tr', 'th', 'td',
];
// No `class`: no body style defines one, and a body naming the app's own classes (a full-window
// overlay, a dialog) would draw them over the app.
const ALLOWED_ATTR = [
  'href', 'src', 'alt', 'title', 'colspan', 'rowspan', 'start', 'target', 'rel', 'dir', 'data-type', 'data-id',
  'data-label', 'data-value', 'data-emoji', 'data-note-id', 'data-color-id', 'data-color-header', 'data-color-body',
  'data-color-text', 'data-width', 'data-height', 'data-mode',
];

const RTL_LETTER = /[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFF\u07C0-\u07FF]/u;
const ANY_LETTER = /\p{L}/u;

/** `rtl` or `ltr` by the first letter, `rtl` for mentions and emoji codes; null with no letter. */
export function directionOfText(text: string): 'rtl' | 'ltr' | null {
  const trimmed = text.trimStart();
  if (trimmed.startsWith('@') || trimmed.startsWith(':')) return 'rtl';
  const first = trimmed.match(ANY_LETTER)?.[0];
  if (!first) return null;
  return RTL_LETTER.test(first) ? 'rtl' : 'ltr';
}

let purifier: ReturnType<typeof DOMPurify> | null = null;

function getPurifier(): ReturnType<typeof DOMPurify> {
  if (purifier) return purifier;
  purifier = DOMPurify(window);
  purifier.addHook('afterSanitizeAttributes', (node) => {
    if (node instanceof Element && node.tagName === 'A' && node.hasAttribute('target')) {
      node.setAttribute('rel', 'noopener noreferrer');
    }
  });
  return purifier;
}

/** Gives list items and paragraphs their writing direction, inheriting it where no letter decides. */
function applyDirections(root: DocumentFragment): void {
  let inherited: 'rtl' | 'ltr' = 'rtl';
  for (const element of root.querySelectorAll('p, li')) {
    const text = element.textContent ?? '';
    const direction = directionOfText(text);
    if (element.tagName === 'LI') {
      const chosen: 'rtl' | 'ltr' = direction ?? inherited;
      element.setAttribute('dir', chosen);
      inherited = chosen;
    } else if (direction === null) {
      element.setAttribute('dir', inherited);
    } else {
      element.setAttribute('dir', direction === 'rtl' && /^\s*[@:]/.test(text) ? 'rtl' : 'auto');
      inherited = direction;
    }
  }
}

const URL_IN_TEXT = /https?:\/\/[^\s<>"']+/g;
const TRAILING_PUNCTUATION = /[.,!?;:،؛؟)\]}]+$/;
const NO_LINKS_INSIDE = new Set(['A', 'SCRIPT', 'STYLE', 'TEXTAREA', 'TITLE']);

/** Plain `http` and `https` addresses in the text become links that open outside the app. */
function linkifyText(root: DocumentFragment): void {
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  const texts: Text[] = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) texts.push(node as Text);
  for (const text of texts) {
    let parent = text.parentElement;
    let inside = false;
    while (parent) {
      if (NO_LINKS_INSIDE.has(parent.tagName)) inside = true;
      parent = parent.parentElement;
    }
    const value = text.data;
    if (inside || !URL_IN_TEXT.test(value)) continue;
    URL_IN_TEXT.lastIndex = 0;
    const pieces = document.createDocumentFragment();
    let at = 0;
    for (const match of value.matchAll(URL_IN_TEXT)) {
      const url = match[0].replace(TRAILING_PUNCTUATION, '');
      if (!url.includes('://') || url.endsWith('//')) continue;
      const start = match.index!;
      pieces.append(value.slice(at, start));
      const link = document.createElement('a');
      link.href = url;
      link.textContent = url;
      link.setAttribute('target', '_blank');
      link.setAttribute('rel', 'noopener noreferrer');
      link.setAttribute('dir', 'ltr');
      pieces.append(link);
      at = start + url.length;
    }
    pieces.append(value.slice(at));
    text.replaceWith(pieces);
  }
}

// Rows of a long conversation mount again each time they scroll back into view; sanitizing
// the same body once is enough. Bodies reach 6 MB, so the cache is bounded by what it holds
// (two bytes a character, the body and its safe form), not by a count.
export const SANITIZE_CACHE_LIMIT_BYTES = 20 * 1024 * 1024;
const cache = new Map<string, string>();
let cachedBytes = 0;
const bytesOf = (html: string, safe: string) => 2 * (html.length + safe.length);

/** The message body as HTML safe to render: only the allowed tags and attributes survive. */
export function sanitizeMessageHtml(html: string): string {
  const cached = cache.get(html);
  if (cached !== undefined) {
    // Most recently used last, so the oldest goes first.
    cache.delete(html);
    cache.set(html, cached);
    return cached;
  }
  const safe = sanitizeUncached(html);
  const size = bytesOf(html, safe);
  if (size > SANITIZE_CACHE_LIMIT_BYTES) return safe;
  for (const [oldest, oldSafe] of cache) {
    if (cachedBytes + size <= SANITIZE_CACHE_LIMIT_BYTES) break;
    cache.delete(oldest);
    cachedBytes -= bytesOf(oldest, oldSafe);
  }
  cache.set(html, safe);
  cachedBytes += size;
  return safe;
}

/** What the sanitize cache holds now, in bytes. */
export const sanitizeCacheBytes = () => cachedBytes;

/**
 * The same allow-list without the cache: for text that must not outlive its screen, such as a
 * decrypted body.
 */
export function sanitizeMessageHtmlOnce(html: string): string {
  return sanitizeUncached(html);
}

function sanitizeUncached(html: string): string {
  const fragment = getPurifier().sanitize(html, {
    ALLOWED_TAGS,
    ALLOWED_ATTR,
    ALLOW_DATA_ATTR: false,
    RETURN_DOM_FRAGMENT: true,
  });
  const holder = document.createElement('div');
  if (!fragment) return '';
  applyDirections(fragment);
  linkifyText(fragment);
  holder.appendChild(fragment);
  return holder.innerHTML;
}
