import { useQuery, useQueryClient, type QueryClient } from '@tanstack/react-query';
import { useEffect, useMemo, useSyncExternalStore } from 'react';
import { registerDraftCheckpoint } from '../../core/session/organization-switch';
import { putDayNote } from './api';
import { DayNoteSaver } from './day-note-saver';
import { noteHasText } from './model';
import { calendarKeys, dayNotesQuery, keepSavedNote } from './queries';

export interface DayNotes {
  /** The month's notes have arrived: until then the editor stays read-only. */
  loaded: boolean;
  failed: boolean;
  /** A day's note: the unsaved text, else the fetched one, else empty. */
  noteOf(date: string): string;
  /** Gregorian days of the range whose note has text. */
  marked: ReadonlySet<string>;
  edit(date: string, content: string): void;
  /** Why the server refused a day's unsaved note, if it did. */
  refusalOf(date: string): string | undefined;
  /** Gives up a refused note; the server's copy shows again. */
  discard(date: string): void;
}

const savers = new WeakMap<QueryClient, DayNoteSaver>();

/**
 * The window's one keeper of unsaved day notes: it outlives the page, so a note still being
 * retried when the person leaves is neither lost nor overtaken by an older copy when they come
 * back. Unsaved notes are sent before an organization switch, and closing the window with some
 * asks first.
 */
function saverFor(client: QueryClient): DayNoteSaver {
  const known = savers.get(client);
  if (known) return known;
  const saver = new DayNoteSaver({
    put: putDayNote,
    saved: (date, content) => keepSavedNote(client, date, content),
    cancelReads: () => void client.cancelQueries({ queryKey: calendarKeys.dayNotes() }),
    refetch: () => void client.invalidateQueries({ queryKey: calendarKeys.dayNotes() }),
  });
  registerDraftCheckpoint(() => saver.flush());
  window.addEventListener('beforeunload', (event) => {
    if (!saver.hasPending()) return;
    event.preventDefault();
    event.returnValue = '';
  });
  savers.set(client, saver);
  return saver;
}

/** The day notes of a range with their unsaved changes; leaving the page sends them at once. */
export function useDayNotes(from: string, to: string): DayNotes {
  const client = useQueryClient();
  const notes = useQuery(dayNotesQuery(from, to));
  const saver = saverFor(client);
  const pending = useSyncExternalStore(saver.subscribe, () => saver.pending);
  const refusals = useSyncExternalStore(saver.subscribe, () => saver.refusals);
  useEffect(() => () => void saver.flush(), [saver]);

  const fetched = notes.data;
  const marked = useMemo(() => {
    const days = new Set<string>();
    for (const [date, content] of Object.entries(fetched ?? {})) if (noteHasText(pending.get(date) ?? content)) days.add(date);
    for (const [date, content] of pending) {
      if (noteHasText(content)) days.add(date);
      else days.delete(date);
    }
    return days;
  }, [fetched, pending]);

  return {
    loaded: notes.isSuccess,
    failed: notes.isError,
    noteOf: (date) => pending.get(date) ?? fetched?.[date] ?? '',
    marked,
    edit: (date, content) => saver.edit(date, content),
    refusalOf: (date) => refusals.get(date),
    discard: (date) => saver.discard(date),
  };
}
