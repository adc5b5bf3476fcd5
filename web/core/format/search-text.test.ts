// persian-text-check: off (the cases are Persian as people type it, non-joiners left out)
import { describe, expect, it } from 'vitest';
import { matchesSearch } from '../lists/paging';
import { foldForSearch } from './search-text';

const ZWNJ = '\u200c';
// Stored texts as the app writes them: "|" marks a zero-width non-joiner.
const STORED = ['پیام|های ذخیره|شده', 'گزارش کارکنان', 'ویدیو کنفرانس'].map((text) => text.replaceAll('|', ZWNJ));

describe('searching text typed in another of its equal forms', () => {
  it.each([
    { typed: `پیام${ZWNJ}ها`, finds: [STORED[0]] },
    { typed: 'پیامها', finds: [STORED[0]] },
    { typed: 'پیام ها', finds: [STORED[0]] },
    { typed: 'ذخیره شده', finds: [STORED[0]] },
    { typed: 'پيامهاي ذخيره', finds: [STORED[0]] },
    { typed: 'كاركنان', finds: [STORED[1]] },
    { typed: 'ویدیوکنفرانس', finds: [STORED[2]] },
    { typed: ' ', finds: STORED },
    { typed: 'پیام‌نما', finds: [] },
  ])('“$typed” finds $finds', ({ typed, finds }) => {
    expect(STORED.filter((text) => matchesSearch(typed, [text]))).toEqual(finds);
  });

  it('compares Latin text without letter case', () => {
    expect(foldForSearch(' Ali Rezaei ')).toBe(foldForSearch('ali rezaei'));
  });
});
