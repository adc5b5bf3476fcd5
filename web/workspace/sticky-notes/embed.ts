import { DEFAULT_HEIGHT, DEFAULT_WIDTH, displayTitle, firstLine, isTodoBody, MIN_HEIGHT, MIN_WIDTH, YELLOW, type NoteColors, type StickyNote } from './model';

export const EMBED_TYPE = 'sticky-note';
const TODO_PAYLOAD_CLASS = 'sticky-note-todo-payload';
const PREVIEW_LIMIT = 80;

export interface NoteEmbed {
  noteId: string;
  title: string;
  colors: NoteColors;
  width: number;
  height: number;
  mode: 'todo' | 'rich';
  /** Rich HTML (still to be sanitized before it is shown) or the list lines. */
  body: string;
}

const escapeAttribute = (value: string) => value.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');
const escapeText = (value: string) => value.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

/** The chat message content that carries a note. */
export function writeEmbed(note: Pick<StickyNote, 'id' | 'title' | 'body' | 'colors' | 'size'>): string {
  const todo = isTodoBody(note.body);
  const attributes: [string, string][] = [
    ['data-type', EMBED_TYPE],
    ['data-note-id', note.id],
    ['data-title', displayTitle(note)],
    ['data-color-id', note.colors.id],
    ['data-color-header', note.colors.colorHeader],
    ['data-color-body', note.colors.colorBody],
    ['data-color-text', note.colors.colorText],
    ['data-width', String(Math.round(note.size.width))],
    ['data-height', String(Math.round(note.size.height))],
    ['data-mode', todo ? 'todo' : 'rich'],
  ];
  const content = todo ? `<pre class="${TODO_PAYLOAD_CLASS}">${escapeText(note.body)}</pre>` : note.body;
  return `<div ${attributes.map(([name, value]) => `${name}="${escapeAttribute(value)}"`).join(' ')}>${content}</div>`;
}

// Colours come from other people's messages: only plain hex and rgb() values reach a style.
const SAFE_COLOR = /^(#[0-9a-f]{3}|#[0-9a-f]{4}|#[0-9a-f]{6}|#[0-9a-f]{8}|rgba?\(\s*\d{1,3}%?\s*(,\s*\d{1,3}%?\s*){2}(,\s*(0|1|0?\.\d+)\s*)?\))$/i;

export const safeColor = (value: string | null, fallback: string): string => (value && SAFE_COLOR.test(value.trim()) ? value.trim() : fallback);

const size = (value: string | null, fallback: number, minimum: number) => {
  const number = Number(value);
  const usable = value !== null && value.trim() !== '' && Number.isFinite(number) && number > 0 ? number : fallback;
  return Math.max(Math.round(usable), minimum);
};

/**
 * Reads a message that is exactly one sticky-note embed; anything else (no embed, more than the
 * one element, no note id) is null and the message shows as ordinary text.
 */
export function readEmbed(html: string): NoteEmbed | null {
  if (!html.includes(EMBED_TYPE)) return null;
  const doc = new DOMParser().parseFromString(html, 'text/html');
  const elements = doc.body.children;
  const root = elements[0];
  if (elements.length !== 1 || !root || root.tagName !== 'DIV' || root.getAttribute('data-type') !== EMBED_TYPE) return null;
  if ([...doc.body.childNodes].some((node) => node.nodeType === Node.TEXT_NODE && node.textContent?.trim())) return null;
  const noteId = root.getAttribute('data-note-id')?.trim();
  if (!noteId) return null;
  const payload = root.querySelector(`pre.${TODO_PAYLOAD_CLASS}`);
  const payloadText = payload?.textContent ?? '';
  const mode = root.getAttribute('data-mode') === 'todo' || (payload !== null && isTodoBody(payloadText)) ? 'todo' : 'rich';
  const body = mode === 'todo' ? (payload ? payloadText : root.textContent ?? '') : root.innerHTML;
  return {
    noteId,
    title: root.getAttribute('data-title')?.trim() ?? '',
    colors: {
      id: root.getAttribute('data-color-id') ?? YELLOW.id,
      colorHeader: safeColor(root.getAttribute('data-color-header'), YELLOW.colorHeader),
      colorBody: safeColor(root.getAttribute('data-color-body'), YELLOW.colorBody),
      colorText: safeColor(root.getAttribute('data-color-text'), YELLOW.colorText),
    },
    width: size(root.getAttribute('data-width'), DEFAULT_WIDTH, MIN_WIDTH),
    height: size(root.getAttribute('data-height'), DEFAULT_HEIGHT, MIN_HEIGHT),
    mode,
    body,
  };
}

export const PREVIEW_MARK = '📝 ';

/** The one-line chat preview of an embed: its title, else its first body line, else "یادداشت". */
export function embedPreview(html: string): string {
  const embed = readEmbed(html);
  const text = (embed && (embed.title || firstLine(embed.body))) || 'یادداشت';
  return PREVIEW_MARK + (text.length > PREVIEW_LIMIT ? text.slice(0, PREVIEW_LIMIT) : text);
}

/** Whether a message content is meant as a note embed (whether or not it can be read). */
export const looksLikeEmbed = (html: string): boolean => /data-type\s*=\s*["']?sticky-note/.test(html);
