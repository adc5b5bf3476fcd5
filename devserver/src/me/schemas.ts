import { z } from "zod";
import { MOBILE_MESSAGE, MOBILE_PATTERN } from "../auth/schemas.js";

/** Blank text counts as "no value", as the account page sends empty fields. */
const optionalText = (max: number) =>
  z
    .string({ error: "must be a string or null" })
    .max(max, { error: `must be at most ${max} characters` })
    .transform((text) => (text.trim() === "" ? null : text.trim()))
    .nullable()
    .optional();

export const httpUrl = z
  .string({ error: "must be a string or null" })
  .max(2048, { error: "must be at most 2048 characters" })
  .refine(
    (text) => {
      if (text.trim() === "") return true;
      try {
        const url = new URL(text);
        return (url.protocol === "https:" || url.protocol === "http:") && !url.username && !url.password;
      } catch {
        return false;
      }
    },
    { error: "must be an http or https URL" },
  )
  .transform((text) => (text.trim() === "" ? null : text.trim()));

export const profilePatchBody = z.strictObject({
  fullName: optionalText(200),
  avatarUrl: httpUrl.nullable().optional(),
  phone: z
    .string({ error: "must be a string or null" })
    .refine((text) => text === "" || MOBILE_PATTERN.test(text), { error: MOBILE_MESSAGE })
    .transform((text) => (text === "" ? null : text))
    .nullable()
    .optional(),
  unit: optionalText(200),
  theme: z.enum(["dark", "light"], { error: 'must be "dark", "light" or null' }).nullable().optional(),
});
