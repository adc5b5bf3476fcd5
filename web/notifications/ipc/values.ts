import { z } from 'zod';
import { isOrganizationId } from '../../core/profiles/organization-id';
import { calendarDateSchema, timestampSchema, uuidSchema } from '../../core/api/value-formats';

export { calendarDateSchema, timestampSchema, uuidSchema };

const CONTROL = /[\u0000-\u001f\u007f]/;

export const organizationIdSchema = z.string().refine(isOrganizationId, { message: 'invalid organization id' });

/** Presentation and request IDs. */
export const presentationIdSchema = z.string().regex(/^[A-Za-z0-9._:-]{1,128}$/);

/** 1 to n characters, none of them a control character. */
export function textSchema(max: number) {
  return z
    .string()
    .min(1)
    .max(max)
    .refine((text) => !CONTROL.test(text), { message: 'must not contain control characters' });
}

export const secureUrlSchema = z
  .string()
  .min(1)
  .max(2048)
  .refine((text) => /^https:\/\//i.test(text) && !CONTROL.test(text), { message: 'must be an https URL' });
