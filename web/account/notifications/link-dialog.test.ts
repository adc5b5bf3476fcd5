import { describe, expect, it } from 'vitest';
import type { MessengerLink } from './api';
import { LINK_POLL_MS, linkPollInterval, startCodeOf } from './link-dialog';

const bale = (linked: boolean, isEnabled: boolean): MessengerLink => ({ messenger: 'bale', configured: true, linked, isEnabled, chatId: linked ? '42' : null });

describe('link polling', () => {
  it.each<[string, MessengerLink | undefined, boolean, boolean, number | false]>([
    ['asks while the code waits', bale(false, false), true, false, LINK_POLL_MS],
    ['asks before the list has loaded', undefined, true, false, LINK_POLL_MS],
    ['stops once linked and enabled', bale(true, true), true, false, false],
    ['stops once linked but switched off', bale(true, false), true, false, false],
    ['does not ask before there is a code', bale(false, false), false, false, false],
    ['stops when the code was given up', bale(false, false), true, true, false],
  ])('%s', (_name, item, hasCode, expired, interval) => {
    expect(linkPollInterval(item, hasCode, expired)).toBe(interval);
  });

  it('reads the code after start=', () => {
    expect(startCodeOf('https://ble.ir/braxo_notice_bot?start=Ab-9_x')).toBe('Ab-9_x');
  });
});
