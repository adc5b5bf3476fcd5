import type { Database } from "better-sqlite3";

// Persian text is typed in several equal forms: with or without the zero-width non-joiner
// (or a plain space in its place), and with the Arabic yeh and kaf that many keyboards give.
const ARABIC_LETTERS: Record<string, string> = { "\u064a": "\u06cc", "\u0649": "\u06cc", "\u0643": "\u06a9" };

/** The form searches compare: lower case, Persian yeh and kaf, no spaces or non-joiners. */
export function foldForSearch(text: string): string {
  return text
    .toLowerCase()
    .replace(/[\u064a\u0649\u0643]/g, (letter) => ARABIC_LETTERS[letter]!)
    .replace(/[\s\u200c\u200d]+/g, "");
}

/**
 * A LIKE pattern matching the folded text anywhere, its own `%`, `_` and `\` taken literally
 * (use with `ESCAPE '\'` against `search_fold(column)`); null without text.
 */
export function searchPattern(text: string | null | undefined): string | null {
  const folded = text ? foldForSearch(text) : "";
  return folded ? `%${folded.replace(/[\\%_]/g, (c) => `\\${c}`)}%` : null;
}

/** Makes `search_fold(text)` available to this database's statements. */
export function registerSearchFold(db: Database): void {
  db.function("search_fold", { deterministic: true }, (text: unknown) =>
    typeof text === "string" ? foldForSearch(text) : null,
  );
}
