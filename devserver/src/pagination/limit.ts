import { z } from "zod";

export const DEFAULT_LIMIT = 50;
export const MAX_LIMIT = 100;

/** A whole number from the query string, with the fixed wording the client shows. */
export const wholeNumberParam = (name: string, fallback: number, min: number, max?: number) =>
  z
    .union([z.string(), z.number()], { error: `${name} must be a whole number` })
    .optional()
    .transform((value, context) => {
      if (value === undefined) return fallback;
      const text = String(value).trim();
      if (!/^[+-]?\d+$/.test(text)) {
        context.addIssue({ code: "custom", message: `${name} must be a whole number` });
        return z.NEVER;
      }
      const number = Number(text);
      if (number < min) {
        context.addIssue({ code: "custom", message: `${name} must be at least ${min}` });
        return z.NEVER;
      }
      if (max !== undefined && number > max) {
        context.addIssue({ code: "custom", message: `${name} must be at most ${max}` });
        return z.NEVER;
      }
      return number;
    });

export const limitParam = wholeNumberParam("limit", DEFAULT_LIMIT, 1, MAX_LIMIT);
