import { apiErrorCode, isCancelledError, isToastworthyError } from './api-error';
import { PROBLEM_MESSAGES, type ProblemCode } from './problem-details';

export interface OperationErrorTexts {
  /** The operation's text when the answer names no problem code. */
  fallback: string;
  /** The operation's own texts for particular problem codes. */
  byCode?: Partial<Record<ProblemCode, string>>;
}

/**
 * The text a page shows for a failed server operation, or null when the data layer's general
 * toast covers it (no answer at all, or a server fault of 500 and above) or the request was
 * cancelled: the operation's own text for the problem's code, else the code's message, else the
 * operation's fallback.
 */
export function operationErrorText(error: unknown, texts: OperationErrorTexts): string | null {
  if (isCancelledError(error) || isToastworthyError(error)) return null;
  const code = apiErrorCode(error);
  if (code === null) return texts.fallback;
  return texts.byCode?.[code] ?? PROBLEM_MESSAGES[code];
}
