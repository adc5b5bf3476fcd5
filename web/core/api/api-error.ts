import {
  NETWORK_ERROR_MESSAGE,
  PROBLEM_MESSAGES,
  UNEXPECTED_ERROR_MESSAGE,
  type ProblemCode,
  type ProblemDetails,
} from './problem-details';

/** A failed HTTP exchange: an error answer, no answer at all (status 0), or a cancelled request. */
export class ApiError extends Error {
  readonly status: number;
  readonly problem: ProblemDetails | null;
  readonly cancelled: boolean;

  constructor(options: {
    message: string;
    status: number;
    problem?: ProblemDetails | null;
    cancelled?: boolean;
    cause?: unknown;
  }) {
    super(options.message, { cause: options.cause });
    this.name = 'ApiError';
    this.status = options.status;
    this.problem = options.problem ?? null;
    this.cancelled = options.cancelled ?? false;
  }
}

export function isApiError(error: unknown): error is ApiError {
  return error instanceof ApiError;
}

export function apiErrorCode(error: unknown): ProblemCode | null {
  return isApiError(error) ? (error.problem?.code ?? null) : null;
}

export function apiErrorStatus(error: unknown): number {
  return isApiError(error) ? error.status : 0;
}

export function apiErrorMessage(error: unknown): string {
  const code = apiErrorCode(error);
  if (code) return PROBLEM_MESSAGES[code];
  return apiErrorStatus(error) === 0 ? NETWORK_ERROR_MESSAGE : UNEXPECTED_ERROR_MESSAGE;
}

export function isCancelledError(error: unknown): boolean {
  return isApiError(error) && error.cancelled;
}

/** Only failures the user cannot fix on the screen are toasted: no answer, or a server fault. */
export function isToastworthyError(error: unknown): boolean {
  if (isCancelledError(error)) return false;
  const status = apiErrorStatus(error);
  return status === 0 || status >= 500;
}

/** A refresh failure that ends the session: not an HTTP failure at all, or a 401/403 answer. */
export function isFatalAuthError(error: unknown): boolean {
  if (!isApiError(error)) return true;
  return error.status === 401 || error.status === 403;
}
