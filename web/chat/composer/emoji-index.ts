export interface EmojiEntry {
  emoji: string;
  shortcodes: readonly string[];
  tags: readonly string[];
  /** The Unicode emoji group, 0 (smileys and emotion) to 9 (flags). */
  group: number;
}

/** The emoji groups in picker order, with their Persian names. */
export const EMOJI_GROUPS: readonly { group: number; name: string }[] = [
  { group: 0, name: 'شکلک‌ها و احساسات' },
  { group: 1, name: 'افراد و بدن' },
  { group: 3, name: 'حیوانات و طبیعت' },
  { group: 4, name: 'خوراکی و نوشیدنی' },
  { group: 5, name: 'سفر و مکان‌ها' },
  { group: 6, name: 'فعالیت‌ها' },
  { group: 7, name: 'اشیاء' },
  { group: 8, name: 'نمادها' },
  { group: 9, name: 'پرچم‌ها' },
  { group: 2, name: 'اجزا' },
];

/** What `:` suggests before anything is typed after it. */
export const FAVOURITE_SHORTCODES = ['joy', 'heart', 'heart_eyes', 'rofl', 'sob', 'pray', 'fire', 'thumbsup', 'tada', 'blush'] as const;
export const MOST_EMOJI_SUGGESTIONS = 10;

/** Suggestions for the text typed after `:`: entries whose shortcode, then those whose tag, starts with it. */
export function suggestEmoji(entries: readonly EmojiEntry[], query: string): EmojiEntry[] {
  const wanted = query.trim().toLowerCase();
  if (!wanted) {
    const byCode = new Map(entries.flatMap((entry) => entry.shortcodes.map((code) => [code, entry] as const)));
    return FAVOURITE_SHORTCODES.flatMap((code) => byCode.get(code) ?? []);
  }
  // Shortcodes name an emoji more closely than tags, and the shorter the matching word the closer
  // it is to what was typed: `fir` finds `fire` before `firefighter`.
  const shortestMatch = (words: readonly string[]) =>
    Math.min(...words.filter((word) => word.toLowerCase().startsWith(wanted)).map((word) => word.length));
  const ranked = entries.flatMap((entry) => {
    const byCode = shortestMatch(entry.shortcodes);
    if (byCode !== Infinity) return [{ entry, tier: 0, length: byCode }];
    const byTag = shortestMatch(entry.tags);
    return byTag !== Infinity ? [{ entry, tier: 1, length: byTag }] : [];
  });
  return ranked
    .sort((a, b) => a.tier - b.tier || a.length - b.length)
    .slice(0, MOST_EMOJI_SUGGESTIONS)
    .map((item) => item.entry);
}

let loading: Promise<EmojiEntry[]> | null = null;

/** The emoji data is large; it is fetched the first time emoji are suggested or picked. */
export function loadEmojiIndex(): Promise<EmojiEntry[]> {
  loading ??= Promise.all([import('emojibase-data/en/compact.json'), import('emojibase-data/en/shortcodes/github.json')]).then(
    ([compact, github]) => {
      const shortcodes = github.default as Record<string, string | string[]>;
      return (compact.default as { hexcode: string; unicode: string; tags?: string[]; group?: number; order?: number }[])
        .filter((item) => item.group !== undefined)
        .sort((a, b) => (a.order ?? 0) - (b.order ?? 0))
        .map((item) => {
          const codes = shortcodes[item.hexcode];
          return { emoji: item.unicode, shortcodes: codes === undefined ? [] : [codes].flat(), tags: item.tags ?? [], group: item.group! };
        });
    },
  );
  return loading;
}
