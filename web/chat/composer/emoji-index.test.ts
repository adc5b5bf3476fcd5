import { describe, expect, it } from 'vitest';
import { EMOJI_GROUPS, loadEmojiIndex, suggestEmoji } from './emoji-index';

// The data writes some emoji with the emoji presentation selector; compare without it.
const bare = (emoji: string) => emoji.replace(/\uFE0F/g, '');

describe('emoji suggestions', () => {
  it('offers the favourites, in order, before anything is typed', async () => {
    const entries = await loadEmojiIndex();
    expect(suggestEmoji(entries, '').map((entry) => bare(entry.emoji))).toEqual(['😂', '❤️', '😍', '🤣', '😭', '🙏', '🔥', '👍', '🎉', '😊'].map(bare));
  });

  it.each([
    { query: 'fir', includes: '🔥' },
    { query: 'THUMBS', includes: '👍' },
    // Tags count as well as shortcodes.
    { query: 'laugh', includes: '😂' },
  ])('finds "$query" by the start of a shortcode or tag', async ({ query, includes }) => {
    const found = suggestEmoji(await loadEmojiIndex(), query);
    expect(found.map((entry) => bare(entry.emoji))).toContain(bare(includes));
    expect(found.length).toBeLessThanOrEqual(10);
  });

  it('puts shortcode matches before tag matches', async () => {
    expect(bare(suggestEmoji(await loadEmojiIndex(), 'fir')[0]!.emoji)).toBe('🔥');
  });

  it('finds nothing for text that starts no shortcode or tag', async () => {
    expect(suggestEmoji(await loadEmojiIndex(), ')')).toEqual([]);
  });

  it('puts every emoji in one of the picker groups', async () => {
    const groups = new Set(EMOJI_GROUPS.map((item) => item.group));
    expect((await loadEmojiIndex()).every((entry) => groups.has(entry.group))).toBe(true);
  });
});
