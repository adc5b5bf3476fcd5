// Persian text is typed in several equal forms: with or without the zero-width non-joiner
// (or a plain space in its place), and with the Arabic yeh and kaf that many keyboards give.
const ARABIC_LETTERS: Record<string, string> = { '\u064a': '\u06cc', '\u0649': '\u06cc', '\u0643': '\u06a9' };

/** The form searches compare: lower case, Persian yeh and kaf, no spaces or non-joiners. */
export function foldForSearch(text: string): string {
  return text
    .toLowerCase()
    .replace(/[\u064a\u0649\u0643]/g, (letter) => ARABIC_LETTERS[letter]!)
    .replace(/[\s\u200c\u200d]+/g, '');
}
