import { describe, expect, it } from 'vitest';
import { cursorPageParams, newClientId, timestampSchema, toTimestamp, uuidSchema, UUID_PATTERN } from './value-formats';

describe('value formats', () => {
  it('makes version-7 UUIDs in lower-case canonical form, in time order', () => {
    const first = newClientId();
    const second = newClientId();
    expect(first).toMatch(UUID_PATTERN);
    expect(first[14]).toBe('7');
    expect(second > first).toBe(true);
  });

  it.each([
    ['01890a5d-ac96-774b-bcce-b302099a8057', true],
    ['01890A5D-AC96-774B-BCCE-B302099A8057', false],
    ['01890a5d-ac96-974b-bcce-b302099a8057', false],
    ['01890a5d-ac96-774b-ccce-b302099a8057', false],
    ['not-a-uuid', false],
  ])('UUID %s valid: %s', (value, valid) => {
    expect(uuidSchema.safeParse(value).success).toBe(valid);
  });

  it('writes timestamps in UTC with milliseconds', () => {
    const text = toTimestamp(new Date(Date.UTC(2026, 7, 1, 14, 12, 33, 879)));
    expect(text).toBe('2026-08-01T14:12:33.879Z');
    expect(timestampSchema.safeParse(text).success).toBe(true);
    expect(timestampSchema.safeParse('2026-08-01T14:12:33Z').error?.issues[0]?.message).toBe(
      'must be an RFC 3339 UTC timestamp with milliseconds, e.g. 2026-08-01T14:12:33.879Z',
    );
  });

  it.each<[number, string | null]>([
    [1, null],
    [100, null],
    [0, 'limit must be at least 1'],
    [101, 'limit must be at most 100'],
    [2.5, 'limit must be a whole number'],
  ])('page limit %s', (limit, message) => {
    if (message === null) expect(cursorPageParams('c1', limit)).toEqual({ cursor: 'c1', limit });
    else expect(() => cursorPageParams(null, limit)).toThrow(message);
  });
});
