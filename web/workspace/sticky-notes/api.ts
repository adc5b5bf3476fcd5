import { callEndpoint } from '../../core/api/endpoint';
import { fetchAllPages } from '../../core/people/directory';
import { stickyNoteSchema, type NoteChange, type NoteColors, type StickyNote } from './model';

export const notePath = (id: string) => `/v1/sticky-notes/${encodeURIComponent(id)}`;
/** Lists are read in pages of 100, at most 20 of them. */
export const MOST_LIST_PAGES = 20;

export const listNotes = (signal?: AbortSignal): Promise<StickyNote[]> => fetchAllPages('/v1/sticky-notes', stickyNoteSchema, signal, MOST_LIST_PAGES);

export const createNote = (fields: { body: string; colors: NoteColors; position: StickyNote['position']; size: StickyNote['size'] }) =>
  callEndpoint('main', { method: 'POST', url: '/v1/sticky-notes', data: fields }, stickyNoteSchema);

export const patchNote = (id: string, change: NoteChange) =>
  callEndpoint('main', { method: 'PATCH', url: notePath(id), data: change }, stickyNoteSchema);

export const deleteNote = (id: string) => callEndpoint<unknown>('main', { method: 'DELETE', url: notePath(id) }, undefined);
