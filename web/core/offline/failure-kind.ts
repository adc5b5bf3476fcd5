import { isApiError } from '../api/api-error';

/**
 * Whether a failed write may succeed later. No answer, 429 and server faults are worth
 * retrying; any other 4xx will fail the same way again. Failures that are not HTTP answers
 * (a crash in a handler, storage trouble) are retried too, so no write is given up lightly.
 */
export function isTransientFailure(error: unknown): boolean {
  if (!isApiError(error)) return true;
  const { status } = error;
  if (status === 0 || status === 429 || status >= 500) return true;
  return status < 400;
}

export function errorText(error: unknown): string {
  return error instanceof Error ? `${error.name}: ${error.message}` : String(error);
}
