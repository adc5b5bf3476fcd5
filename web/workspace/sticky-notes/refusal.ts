import { apiErrorMessage, apiErrorStatus, isApiError } from '../../core/api/api-error';
import { BODY_MAX_LENGTH, TITLE_MAX_LENGTH, type NoteChange } from './model';

export const TITLE_TOO_LONG = 'عنوان نوت حداکثر ۵۰۰ نویسه است.';
export const BODY_TOO_LONG = 'متن نوت از ۲۰۰٬۰۰۰ نویسه بیشتر است.';

/** Why the server would refuse the change, checked before it is sent; null when it fits. */
export function changeOverLimit(change: NoteChange): string | null {
  if (typeof change.title === 'string' && change.title.length > TITLE_MAX_LENGTH) return TITLE_TOO_LONG;
  if (typeof change.body === 'string' && change.body.length > BODY_MAX_LENGTH) return BODY_TOO_LONG;
  return null;
}

/** The reason shown for a refused save: the field the server names, else its message. */
export function refusalReason(error: unknown): string {
  if (apiErrorStatus(error) === 413) return BODY_TOO_LONG;
  const pointers = isApiError(error) ? (error.problem?.errors ?? []).map((entry) => entry.pointer) : [];
  if (pointers.includes('/title')) return TITLE_TOO_LONG;
  if (pointers.includes('/body')) return BODY_TOO_LONG;
  return apiErrorMessage(error);
}
