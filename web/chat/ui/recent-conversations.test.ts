import { describe, expect, it } from 'vitest';
import { withOpened } from './recent-conversations';

describe('the conversations kept open', () => {
  it.each([
    { case: 'the first one opened', recent: [], opened: 'a', kept: ['a'] },
    { case: 'a new one goes to the front', recent: ['b', 'a'], opened: 'c', kept: ['c', 'b', 'a'] },
    { case: 'going back to one moves it to the front', recent: ['c', 'b', 'a'], opened: 'a', kept: ['a', 'c', 'b'] },
    { case: 'the oldest goes beyond the limit', recent: ['c', 'b', 'a'], opened: 'd', kept: ['d', 'c', 'b'], limit: 3 },
    { case: 'the chat page without a conversation keeps them', recent: ['b', 'a'], opened: null, kept: ['b', 'a'] },
  ])('$case', ({ recent, opened, kept, limit }) => {
    expect(withOpened(recent, opened, limit)).toEqual(kept);
  });

  it('returns the same list when nothing changes, so the page does not render again', () => {
    const recent = ['a', 'b'];
    expect(withOpened(recent, 'a')).toBe(recent);
  });
});
