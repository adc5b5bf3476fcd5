/**
 * The whiteboard editor's Persian texts. Its own Persian translation lacks about a sixth of its
 * texts (left empty or absent), which it would show in English; `editor-fa-IR.json` holds those
 * in the same nesting as the editor's English file, and the build puts this merge in front of the
 * editor's Persian module (vite.config.ts), so the editor reads one complete set.
 */
export interface EditorTexts {
  [key: string]: string | EditorTexts;
}

const isTexts = (value: unknown): value is EditorTexts => typeof value === 'object' && value !== null && !Array.isArray(value);

/**
 * The editor's own texts with the gaps filled from `extra`: a text the editor already has (not
 * empty) stays; an empty or missing one is taken from `extra`. Neither input is changed.
 */
export function completeTexts(own: Readonly<Record<string, unknown>>, extra: EditorTexts): EditorTexts {
  const result: EditorTexts = {};
  for (const [key, value] of Object.entries(own)) {
    if (typeof value === 'string' || isTexts(value)) result[key] = value;
  }
  for (const [key, value] of Object.entries(extra)) {
    const current = result[key];
    if (typeof value === 'string') {
      if (typeof current !== 'string' || current === '') result[key] = value;
    } else {
      result[key] = completeTexts(isTexts(current) ? current : {}, value);
    }
  }
  return result;
}
