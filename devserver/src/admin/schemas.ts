import { z } from "zod";
import { MOBILE_MESSAGE, MOBILE_PATTERN } from "../auth/schemas.js";
import { httpUrl } from "../me/schemas.js";
import { offsetQueryFields } from "../pagination/offset.js";

const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
/** A path of letters, digits, `_` and `-`, optionally in dot-separated parts. */
export const GROUP_PATH_PATTERN = /^[A-Za-z0-9_-]+(\.[A-Za-z0-9_-]+)*$/;

export { directoryQuery as listQuery } from "../people/routes.js";

export const membersQuery = z.object(offsetQueryFields);

const fullName = z
  .string({ error: "is required and must be a string" })
  .transform((text) => text.trim())
  .pipe(z.string().min(2, { error: "must be at least 2 characters" }).max(200, { error: "must be at most 200 characters" }));

const email = z
  .string({ error: "is required and must be a string" })
  .transform((text) => text.trim().toLowerCase())
  .pipe(z.string().max(320, { error: "must be at most 320 characters" }).regex(EMAIL_PATTERN, { error: "must be an e-mail address" }));

/** Blank text counts as "no value", as the pages send empty optional fields. */
const optionalText = (max: number) =>
  z
    .string({ error: "must be a string or null" })
    .max(max, { error: `must be at most ${max} characters` })
    .transform((text) => (text.trim() === "" ? null : text.trim()))
    .nullable();

const phone = z
  .string({ error: "must be a string or null" })
  .transform((text) => text.trim())
  .refine((text) => text === "" || MOBILE_PATTERN.test(text), { error: MOBILE_MESSAGE })
  .transform((text) => (text === "" ? null : text))
  .nullable();

const role = z.enum(["admin", "user"], { error: 'must be "admin" or "user"' });

export const password = z
  .string({ error: "is required and must be a string" })
  .min(8, { error: "must be at least 8 characters" })
  .max(200, { error: "must be at most 200 characters" });

export const newUserBody = z.strictObject({
  fullName,
  email,
  password,
  phone: phone.optional().transform((value) => value ?? null),
  unit: optionalText(200).optional().transform((value) => value ?? null),
  role,
});

/** Either the person's details (any of them) or only the switch, never both in one request. */
export const userPatchBody = z.union([
  z.strictObject({ isActive: z.boolean({ error: "must be true or false" }) }),
  z
    .strictObject({
      fullName: fullName.optional(),
      email: email.optional(),
      phone: phone.optional(),
      unit: optionalText(200).optional(),
      role: role.optional(),
    })
    .refine((patch) => Object.keys(patch).length > 0, { error: "must name at least one field" }),
]);

export const passwordBody = z.strictObject({ password });

const groupName = z
  .string({ error: "is required and must be a string" })
  .transform((text) => text.trim())
  .pipe(z.string().min(2, { error: "must be at least 2 characters" }).max(120, { error: "must be at most 120 characters" }));

const avatarUrl = httpUrl.nullable();

export const newGroupBody = z.strictObject({
  name: groupName,
  description: optionalText(500).optional().transform((value) => value ?? null),
  path: z
    .string({ error: "must be a string" })
    .max(200, { error: "must be at most 200 characters" })
    .regex(GROUP_PATH_PATTERN, { error: "must be letters, digits, _ and - in dot-separated parts" })
    .optional(),
});

export const groupPatchBody = z.strictObject({
  name: groupName,
  description: optionalText(500),
  avatarUrl,
});

export const groupRole = z.enum(["reader", "sender", "admin"], { error: 'must be "reader", "sender" or "admin"' });

export const newMemberBody = z.strictObject({
  userId: z.uuid({ error: "must be a UUID" }),
  role: groupRole,
});

export const memberPatchBody = z.strictObject({ role: groupRole });

/** The path the server gives a group sent without one: its name in lower-case Latin letters and digits. */
export function derivedGroupPath(name: string): string | null {
  const path = name
    .trim()
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/-+/g, "-")
    .replace(/^-+|-+$/g, "");
  return GROUP_PATH_PATTERN.test(path) ? path : null;
}
