/** Every machine-readable cause the workspace server answers with, and its fixed HTTP status. */
export const PROBLEM_CODES = {
  VALIDATION_FAILED: { status: 400, title: "Validation failed" },
  MALFORMED_REQUEST: { status: 400, title: "Malformed request" },
  PAYLOAD_TOO_LARGE: { status: 413, title: "Payload too large" },
  UNPROCESSABLE: { status: 422, title: "Unprocessable request" },
  UNAUTHENTICATED: { status: 401, title: "Authentication required" },
  TOKEN_EXPIRED: { status: 401, title: "Token expired" },
  SESSION_REVOKED: { status: 401, title: "Session revoked" },
  FORBIDDEN: { status: 403, title: "Forbidden" },
  PASSWORD_CHANGE_REQUIRED: { status: 403, title: "Password change required" },
  NOT_FOUND: { status: 404, title: "Not found" },
  GONE: { status: 410, title: "Gone" },
  CONFLICT: { status: 409, title: "Conflict" },
  VERSION_CONFLICT: { status: 409, title: "Version conflict" },
  IDEMPOTENCY_MISMATCH: { status: 409, title: "Idempotency key reused with different input" },
  RATE_LIMITED: { status: 429, title: "Too many requests" },
  QUOTA_EXCEEDED: { status: 403, title: "Quota exceeded" },
  INTERNAL_ERROR: { status: 500, title: "Internal server error" },
  SERVICE_UNAVAILABLE: { status: 503, title: "Service unavailable" },
  NOT_IMPLEMENTED: { status: 501, title: "Not implemented" },
} as const satisfies Record<string, { status: number; title: string }>;

export type ProblemCode = keyof typeof PROBLEM_CODES;

/** `VALIDATION_FAILED` → `urn:braxo:problem:validation-failed`. */
export function problemType(code: ProblemCode): string {
  return `urn:braxo:problem:${code.toLowerCase().replaceAll("_", "-")}`;
}
