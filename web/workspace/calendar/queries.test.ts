import { QueryClient } from '@tanstack/react-query';
import { describe, expect, it } from 'vitest';
import { calendarKeys, keepSavedNote } from './queries';

describe('a saved day note in the cache', () => {
  it('lands in every cached range that holds its day and in no other', () => {
    const client = new QueryClient();
    const azar = calendarKeys.dayNotesOfRange('2026-11-22', '2026-12-21');
    const dey = calendarKeys.dayNotesOfRange('2026-12-22', '2027-01-20');
    client.setQueryData(azar, { '2026-12-15': '<p>قدیمی</p>', '2026-12-01': '<p>دیگر</p>' });
    client.setQueryData(dey, {});
    keepSavedNote(client, '2026-12-15', '<p>تازه</p>');
    keepSavedNote(client, '2026-12-21', '<p>آخر ماه</p>');
    expect(client.getQueryData(azar)).toEqual({ '2026-12-15': '<p>تازه</p>', '2026-12-01': '<p>دیگر</p>', '2026-12-21': '<p>آخر ماه</p>' });
    expect(client.getQueryData(dey)).toEqual({});
  });
});
