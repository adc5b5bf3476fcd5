import { z } from 'zod';

export const MIN_WIDTH = 200;
export const MIN_HEIGHT = 120;
export const DEFAULT_WIDTH = 400;
export const DEFAULT_HEIGHT = 250;
export const UNTITLED = 'بدون عنوان';
/** The longest title and body the server keeps. */
export const TITLE_MAX_LENGTH = 500;
export const BODY_MAX_LENGTH = 200_000;
const TITLE_LIMIT = 80;

export const noteColorsSchema = z.object({
  id: z.string(),
  colorHeader: z.string(),
  colorBody: z.string(),
  colorText: z.string(),
});
export type NoteColors = z.infer<typeof noteColorsSchema>;

/** A body stored as a JSON-encoded string is decoded once on arrival. */
const bodySchema = z.string().transform((body) => {
  if (!body.startsWith('"')) return body;
  try {
    const decoded: unknown = JSON.parse(body);
    return typeof decoded === 'string' ? decoded : body;
  } catch {
    return body;
  }
});

export const stickyNoteSchema = z.object({
  id: z.string(),
  title: z.string().nullable().optional().transform((title) => title ?? null),
  body: bodySchema,
  isActive: z.boolean(),
  colors: noteColorsSchema,
  position: z.object({ x: z.number(), y: z.number() }),
  size: z.object({ width: z.number(), height: z.number() }),
  chatLinkedConversationId: z.string().nullable().optional().transform((id) => id ?? null),
  chatLinkedMessageId: z.string().nullable().optional().transform((id) => id ?? null),
});
export type StickyNote = z.infer<typeof stickyNoteSchema>;

/** The fields a person changes on a note and the board saves. */
export type NoteChange = Partial<Pick<StickyNote, 'title' | 'body' | 'isActive' | 'colors' | 'position' | 'size' | 'chatLinkedConversationId' | 'chatLinkedMessageId'>>;

export interface PaletteEntry {
  id: string;
  label: string;
  light: Omit<NoteColors, 'id'>;
  dark: Omit<NoteColors, 'id'>;
}

const entry = (id: string, label: string, light: [string, string, string], dark: [string, string, string]): PaletteEntry => ({
  id,
  label,
  light: { colorHeader: light[0], colorBody: light[1], colorText: light[2] },
  dark: { colorHeader: dark[0], colorBody: dark[1], colorText: dark[2] },
});

export const PALETTE: readonly PaletteEntry[] = [
  entry('color-yellow', 'زرد', ['#FFEFBE', '#FFF5DF', '#18181A'], ['#F2C94C', '#E0B83A', '#2A2108']),
  entry('color-green', 'سبز', ['#AFDA9F', '#BCDEAF', '#18181A'], ['#7BC96F', '#5FB355', '#142414']),
  entry('color-blue', 'آبی', ['#9BD1DE', '#A6DCE9', '#18181A'], ['#5BB8D4', '#3FA3C4', '#0F2429']),
  entry('color-purple', 'بنفش', ['#FED0FD', '#FEE5FD', '#18181A'], ['#E89AD8', '#D47BC4', '#2A1228']),
  entry('color-red', 'قرمز', ['#FFADAD', '#FFC9C9', '#18181A'], ['#FF4E4E', '#E64545', '#18181A']),
  entry('color-gray', 'خاکستری', ['#D4D4D8', '#E4E4E7', '#18181A'], ['#8A8A90', '#6E6E74', '#F4F4F5']),
];

export const YELLOW: NoteColors = { id: 'color-yellow', ...PALETTE[0]!.light };

const bareId = (id: string) => id.replace(/^color-/, '');

/** The palette entry of a colour id, compared without its "color-" prefix; null for an unknown id. */
export function paletteEntry(id: string): PaletteEntry | null {
  return PALETTE.find((item) => bareId(item.id) === bareId(id)) ?? null;
}

/** The colours a note shows in a theme: its palette entry's, else its own. */
export function shownColors(colors: NoteColors, theme: 'light' | 'dark'): NoteColors {
  const known = paletteEntry(colors.id);
  return known ? { id: colors.id, ...known[theme] } : colors;
}

/** The stored colours of a palette entry (the light set, which the dark theme maps by id). */
export const colorsOf = (item: PaletteEntry): NoteColors => ({ id: item.id, ...item.light });

const TODO_LINE = /^\[( |x)\] /;

/** Text of HTML with block ends as line breaks and markup removed. */
export function textLines(body: string): string[] {
  const raw = body.split(/\r?\n/);
  const filled = raw.filter((line) => line.trim() !== '');
  // A list's items are plain text, even when an item reads like markup.
  if (!/<[a-z!/]/i.test(body) || (filled.length > 0 && filled.every((line) => TODO_LINE.test(line.trimStart())))) return raw;
  const doc = new DOMParser().parseFromString(body.replace(/<br\s*\/?>/gi, '\n').replace(/<\/(p|div|li|h[1-6]|pre|blockquote)>/gi, '$&\n'), 'text/html');
  return (doc.body.textContent ?? '').split(/\r?\n/);
}

const cut = (text: string) => (text.length > TITLE_LIMIT ? text.slice(0, TITLE_LIMIT) : text);

/** The first non-empty line of the body's text, without an item marker; null when there is none. */
export function firstLine(body: string): string | null {
  for (const line of textLines(body)) {
    const text = line.trim().replace(TODO_LINE, '').trim();
    if (text) return cut(text);
  }
  return null;
}

export function displayTitle(note: Pick<StickyNote, 'title' | 'body'>): string {
  const title = note.title?.trim();
  if (title) return cut(title);
  return firstLine(note.body) ?? UNTITLED;
}

export const isEmptyNote = (note: Pick<StickyNote, 'body'>): boolean => firstLine(note.body) === null;

/** Every non-empty line of the text starts with an item marker (and there is at least one). */
export function isTodoBody(body: string): boolean {
  const lines = textLines(body).filter((line) => line.trim() !== '');
  return lines.length > 0 && lines.every((line) => TODO_LINE.test(line.trimStart()));
}

export interface TodoItem {
  done: boolean;
  text: string;
}

export function parseTodo(body: string): TodoItem[] {
  return textLines(body)
    .filter((line) => line.trim() !== '')
    .map((line) => {
      const trimmed = line.trimStart();
      const match = TODO_LINE.exec(trimmed);
      return match ? { done: match[1] === 'x', text: trimmed.slice(4) } : { done: false, text: trimmed };
    });
}

export const serializeTodo = (items: readonly TodoItem[]): string =>
  items.map((item) => `${item.done ? '[x]' : '[ ]'} ${item.text.replace(/\r?\n/g, ' ')}`).join('\n');

/** Each paragraph or line becomes an open item; lines that already are items stay as they are. */
export function toTodoBody(body: string): string {
  const lines = textLines(body).map((line) => line.trim()).filter((line) => line !== '');
  return lines.map((line) => (TODO_LINE.test(line) ? line : `[ ] ${line}`)).join('\n');
}

const escapeText = (text: string) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

/** Each item becomes a paragraph with its marker removed. */
export function toRichBody(body: string): string {
  return parseTodo(body)
    .map((item) => `<p>${escapeText(item.text)}</p>`)
    .join('');
}
