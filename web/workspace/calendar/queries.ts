import { queryOptions, type QueryClient } from '@tanstack/react-query';
import { dayNotesOfRange, orgEventsOfYear, personalDatesOfYear } from './api';

export const calendarKeys = {
  orgEvents: () => ['/v1/calendar/events/year/'] as const,
  orgEventsOfYear: (year: number) => ['/v1/calendar/events/year/', year] as const,
  personal: () => ['/v1/calendar/personal-events/year/'] as const,
  personalOfYear: (year: number) => ['/v1/calendar/personal-events/year/', year] as const,
  dayNotes: () => ['day-notes'] as const,
  dayNotesOfRange: (from: string, to: string) => ['day-notes', from, to] as const,
};

/** The organization's events of a Jalali year, kept 5 minutes. */
export const orgEventsQuery = (year: number) =>
  queryOptions({
    queryKey: calendarKeys.orgEventsOfYear(year),
    queryFn: ({ signal }) => orgEventsOfYear(year, signal),
    staleTime: 5 * 60_000,
  });

/** The person's own and shared dates of a Jalali year, kept 1 minute. */
export const personalDatesQuery = (year: number) =>
  queryOptions({
    queryKey: calendarKeys.personalOfYear(year),
    queryFn: ({ signal }) => personalDatesOfYear(year, signal),
    staleTime: 60_000,
  });

/** The day notes of a range (the visible month's first to last day), by Gregorian day. */
export const dayNotesQuery = (from: string, to: string) =>
  queryOptions({
    queryKey: calendarKeys.dayNotesOfRange(from, to),
    queryFn: ({ signal }) => dayNotesOfRange(from, to, signal),
  });

/** After a change to an organization event: every cached year of them is fetched again. */
export const refreshOrgEvents = (client: QueryClient) => client.invalidateQueries({ queryKey: calendarKeys.orgEvents() });
export const refreshPersonalDates = (client: QueryClient) => client.invalidateQueries({ queryKey: calendarKeys.personal() });

/** Puts a saved note into every cached range holding its day, so the screen never falls back to an older copy. */
export function keepSavedNote(client: QueryClient, date: string, content: string): void {
  for (const [key, notes] of client.getQueriesData<Record<string, string>>({ queryKey: calendarKeys.dayNotes() })) {
    const [, from, to] = key as [string, string, string];
    if (!notes || date < from || date > to) continue;
    client.setQueryData(key, { ...notes, [date]: content });
  }
}
