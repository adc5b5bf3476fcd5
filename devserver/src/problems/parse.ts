import type { z } from "zod";
import { ProblemError, type FieldError } from "./problem-error.js";

function escapePointerSegment(segment: PropertyKey): string {
  return String(segment).replaceAll("~", "~0").replaceAll("/", "~1");
}

export function jsonPointer(path: readonly PropertyKey[]): string {
  return path.map((segment) => `/${escapePointerSegment(segment)}`).join("");
}

export function fieldErrorsOf(error: z.ZodError): FieldError[] {
  return error.issues.flatMap((issue): FieldError[] => {
    if (issue.code === "unrecognized_keys") {
      return issue.keys.map((key) => ({ pointer: jsonPointer([...issue.path, key]), detail: "is not a known field" }));
    }
    if (issue.code === "invalid_type" && issue.path.length === 0) {
      return [{ pointer: "", detail: "must be a JSON object" }];
    }
    return [{ pointer: jsonPointer(issue.path), detail: issue.message }];
  });
}

/**
 * Parses request input with a zod schema; a mismatch becomes `VALIDATION_FAILED` with one
 * field error per issue, so handlers only ever see checked input.
 */
export function parseInput<S extends z.ZodType>(schema: S, input: unknown, what = "request body"): z.output<S> {
  const result = schema.safeParse(input);
  if (!result.success) {
    throw new ProblemError("VALIDATION_FAILED", `The ${what} is not valid.`, { errors: fieldErrorsOf(result.error) });
  }
  return result.data;
}
