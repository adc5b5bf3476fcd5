import { readdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { completeTexts, type EditorTexts } from './editor-texts';
import extra from './editor-fa-IR.json';

describe('completing the editor texts', () => {
  it.each<{ name: string; own: Record<string, unknown>; extra: EditorTexts; expected: EditorTexts }>([
    { name: 'a text the editor has stays', own: { labels: { copy: 'کپی' } }, extra: { labels: { copy: 'رونوشت' } }, expected: { labels: { copy: 'کپی' } } },
    { name: 'an empty text is filled', own: { labels: { frame: '' } }, extra: { labels: { frame: 'قاب' } }, expected: { labels: { frame: 'قاب' } } },
    {
      name: 'a missing text is added beside the others',
      own: { labels: { copy: 'کپی' } },
      extra: { labels: { theme: 'پوسته' } },
      expected: { labels: { copy: 'کپی', theme: 'پوسته' } },
    },
    {
      name: 'a missing section is added, nested',
      own: { labels: {} },
      extra: { userList: { hint: { text: 'دنبال کردن' } } },
      expected: { labels: {}, userList: { hint: { text: 'دنبال کردن' } } },
    },
    { name: 'a text where a section is expected gives way to the section', own: { search: '' }, extra: { search: { title: 'جستجو' } }, expected: { search: { title: 'جستجو' } } },
  ])('$name', ({ own, extra: given, expected }) => {
    const before = JSON.stringify(own);
    expect(completeTexts(own, given)).toEqual(expected);
    expect(JSON.stringify(own)).toBe(before);
  });
});

/** Every text in a nested set, by its dotted path. */
function flatten(texts: unknown, prefix = ''): Map<string, string> {
  const found = new Map<string, string>();
  for (const [key, value] of Object.entries(texts as Record<string, unknown>)) {
    if (typeof value === 'string') found.set(prefix + key, value);
    else for (const [path, text] of flatten(value, `${prefix}${key}.`)) found.set(path, text);
  }
  return found;
}

/** The `{{name}}` placeholders and `<tag>` marks a text must keep, sorted. */
const marks = (text: string) => (text.match(/\{\{\w+\}\}|<\/?\w+>/g) ?? []).sort();

async function editorLocale(code: string): Promise<Record<string, unknown>> {
  const directory = resolve(__dirname, '../../node_modules/@excalidraw/excalidraw/dist/prod/locales');
  const file = readdirSync(directory).find((name) => new RegExp(`^${code}-\\w+\\.js$`).test(name));
  if (!file) throw new Error(`the editor has no ${code} texts in ${directory}`);
  return ((await import(/* @vite-ignore */ resolve(directory, file))) as { default: Record<string, unknown> }).default;
}

describe("the editor's Persian texts", () => {
  it('name every text the editor has in English', async () => {
    const english = flatten(await editorLocale('en'));
    const persian = flatten(completeTexts(await editorLocale('fa-IR'), extra));
    const untranslated = [...english.keys()].filter((path) => !persian.get(path));
    expect(untranslated).toEqual([]);
  });

  it('add only texts the editor has, with the same placeholders and marks', async () => {
    const english = flatten(await editorLocale('en'));
    const problems = [...flatten(extra)].flatMap(([path, text]) => {
      const original = english.get(path);
      if (original === undefined) return [`${path} is not one of the editor's texts`];
      return JSON.stringify(marks(text)) === JSON.stringify(marks(original)) ? [] : [`${path} keeps ${marks(text).join(' ')} of ${marks(original).join(' ')}`];
    });
    expect(problems).toEqual([]);
  });
});
