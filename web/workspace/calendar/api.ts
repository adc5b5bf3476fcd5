import { callEndpoint } from '../../core/api/endpoint';
import { dayNoteListSchema, eventListSchema, orgEventSchema, personalDateSchema, personalListSchema } from './model';

/** What the organization event form sends. */
export interface OrgEventPayload {
  title: string;
  isHoliday: boolean;
  reoccur: boolean;
  jalaliDate: string;
  gregorianDate: string;
  dateString: string;
}

/** What the personal date forms send; `shareWith` only when creating through the full form. */
export interface PersonalDatePayload {
  title: string;
  reoccur: boolean;
  description: string | null;
  emoji: string | null;
  jalaliDate: string;
  gregorianDate: string;
  dateString: string;
  shareWith?: string[];
}

const eventPath = (id: string) => `/v1/calendar/events/${encodeURIComponent(id)}`;
const personalPath = (id: string) => `/v1/calendar/personal-events/${encodeURIComponent(id)}`;

export const orgEventsOfYear = (year: number, signal?: AbortSignal) =>
  callEndpoint('main', { url: `/v1/calendar/events/year/${year}` }, eventListSchema, {}, signal).then((list) => list.items);

export const createOrgEvent = (payload: OrgEventPayload) =>
  callEndpoint('main', { method: 'POST', url: '/v1/calendar/events', data: payload }, orgEventSchema);
export const updateOrgEvent = (id: string, payload: OrgEventPayload) =>
  callEndpoint('main', { method: 'PATCH', url: eventPath(id), data: payload }, orgEventSchema);
export const deleteOrgEvent = (id: string) => callEndpoint<unknown>('main', { method: 'DELETE', url: eventPath(id) });

export const personalDatesOfYear = (year: number, signal?: AbortSignal) =>
  callEndpoint('main', { url: `/v1/calendar/personal-events/year/${year}` }, personalListSchema, {}, signal).then((list) => list.items);

export const createPersonalDate = (payload: PersonalDatePayload) =>
  callEndpoint('main', { method: 'POST', url: '/v1/calendar/personal-events', data: payload }, personalDateSchema);
/** A change never carries `shareWith`: sharing is chosen when the date is made. */
export const updatePersonalDate = (id: string, { shareWith: _ignored, ...payload }: PersonalDatePayload) =>
  callEndpoint('main', { method: 'PATCH', url: personalPath(id), data: payload }, personalDateSchema);
export const deletePersonalDate = (id: string) => callEndpoint<unknown>('main', { method: 'DELETE', url: personalPath(id) });

export const dayNotesOfRange = (from: string, to: string, signal?: AbortSignal) =>
  callEndpoint('main', { url: '/v1/day-notes', params: { from, to } }, dayNoteListSchema, {}, signal);

export const putDayNote = (date: string, content: string) =>
  callEndpoint<unknown>('main', { method: 'PUT', url: `/v1/day-notes/${encodeURIComponent(date)}`, data: { content } });
