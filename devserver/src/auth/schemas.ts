import { z } from "zod";

export const MOBILE_PATTERN = /^09\d{9}$/;
export const MOBILE_MESSAGE = "must be a mobile number such as 09123456789";

const requiredText = (max: number) =>
  z
    .string({ error: "is required and must be a string" })
    .min(1, { error: "must not be empty" })
    .max(max, { error: `must be at most ${max} characters` });

export const mobile = z.string({ error: "is required and must be a string" }).regex(MOBILE_PATTERN, { error: MOBILE_MESSAGE });

export const loginBody = z.strictObject({
  // The user name goes here even when it is a mobile number.
  email: requiredText(320),
  password: requiredText(1024),
});

export const refreshBody = z.strictObject({ refreshToken: requiredText(512) });

export const otpSendBody = z.strictObject({ phone: mobile });

export const otpVerifyBody = z.strictObject({
  phone: mobile,
  code: z.string({ error: "is required and must be a string" }).regex(/^\d{5}$/, { error: "must be exactly 5 digits" }),
});

export const identityUrlQuery = z.object({
  // Only a path of this site, so the sign-in cannot be bent into a redirect to somewhere else.
  redirectTo: z
    .string({ error: "is required and must be a string" })
    .regex(/^\/(?![/\\])[^\s]*$/, { error: "must be a path of this site starting with a single /" })
    .max(2048, { error: "must be at most 2048 characters" }),
});

export const identityCallbackBody = z.strictObject({
  code: requiredText(512),
  state: requiredText(512),
});

export const changePasswordBody = z.strictObject({
  currentPassword: requiredText(1024),
  newPassword: z
    .string({ error: "is required and must be a string" })
    .min(8, { error: "must be at least 8 characters" })
    .max(200, { error: "must be at most 200 characters" }),
});
