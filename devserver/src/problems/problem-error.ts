import { PROBLEM_CODES, problemType, type ProblemCode } from "./codes.js";

export interface FieldError {
  /** JSON pointer into the request body (or to the query parameter of that name). */
  pointer: string;
  detail: string;
}

export interface ProblemBody {
  type: string;
  title: string;
  status: number;
  detail?: string;
  instance?: string;
  code: ProblemCode;
  requestId?: string;
  errors?: FieldError[];
  currentVersion?: number;
  retryAfter?: number;
}

export interface ProblemExtras {
  errors?: FieldError[];
  currentVersion?: number;
  retryAfter?: number;
  /** Extra response headers, e.g. `WWW-Authenticate` or `Retry-After`. */
  headers?: Record<string, string>;
}

/** Thrown by handlers; the error handler turns it into a problem-details answer. */
export class ProblemError extends Error {
  readonly code: ProblemCode;
  readonly status: number;
  readonly extras: ProblemExtras;
  /** The English explanation sent as `detail`; absent when the title says it all. */
  readonly detailText: string | undefined;

  constructor(code: ProblemCode, detail?: string, extras: ProblemExtras = {}) {
    super(detail ?? PROBLEM_CODES[code].title);
    this.name = "ProblemError";
    this.code = code;
    this.status = PROBLEM_CODES[code].status;
    this.extras = extras;
    this.detailText = detail;
  }
}

export function problemBody(
  code: ProblemCode,
  options: { detail?: string; instance?: string; requestId?: string } & ProblemExtras = {},
): ProblemBody {
  const known = PROBLEM_CODES[code];
  const body: ProblemBody = { type: problemType(code), title: known.title, status: known.status, code };
  if (options.detail !== undefined) body.detail = options.detail;
  if (options.instance !== undefined) body.instance = options.instance;
  if (options.requestId !== undefined) body.requestId = options.requestId;
  if (options.errors !== undefined) body.errors = options.errors;
  if (options.currentVersion !== undefined) body.currentVersion = options.currentVersion;
  if (options.retryAfter !== undefined) body.retryAfter = options.retryAfter;
  return body;
}
