import jalaali from "jalaali-js";
import { z } from "zod";
import { uuid } from "../chat/schemas.js";

const DATE_SHAPE = /^(\d{4})-(\d{2})-(\d{2})$/;

/** A real Gregorian day "YYYY-MM-DD": the text must survive a round trip through a UTC date. */
export function isGregorianDay(text: string): boolean {
  if (!DATE_SHAPE.test(text)) return false;
  const date = new Date(`${text}T00:00:00.000Z`);
  return !Number.isNaN(date.getTime()) && date.toISOString().slice(0, 10) === text;
}

/**
 * A Jalali day "YYYY-MM-DD" that exists: months 1–6 have 31 days, 7–11 have 30, and Esfand 30
 * only in a leap year (29 otherwise), by the calendar's 33-year leap rule.
 */
export function isJalaliDay(text: string): boolean {
  const match = DATE_SHAPE.exec(text);
  if (!match) return false;
  const year = Number(match[1]);
  return year >= 1 && jalaali.isValidJalaaliDate(year, Number(match[2]), Number(match[3]));
}

export const gregorianDay = z.string().refine(isGregorianDay, { error: "must be a calendar date YYYY-MM-DD" });
export const jalaliDay = z.string().refine(isJalaliDay, { error: "must be a Jalali date YYYY-MM-DD" });

const title = z
  .string({ error: "title must be text" })
  .transform((text) => text.trim())
  .pipe(z.string().min(1, { error: "title must not be blank" }).max(200, { error: "title must be at most 200 characters" }));

const dateString = z.string().max(100, { error: "dateString must be at most 100 characters" }).nullable().optional();

export const yearParams = z.object({
  year: z.string().regex(/^\d{4}$/, { error: "year must be a four-digit Jalali year" }),
});
export const idParams = z.object({ id: uuid });
export const dayParams = z.object({ date: gregorianDay });

const eventFields = {
  title,
  isHoliday: z.boolean({ error: "isHoliday must be true or false" }),
  reoccur: z.boolean({ error: "reoccur must be true or false" }),
  jalaliDate: jalaliDay,
  gregorianDate: gregorianDay.nullable().optional(),
  dateString,
};
export const newEventBody = z.strictObject(eventFields);
export const eventChangeBody = z.strictObject(eventFields).partial();

const emoji = z
  .string()
  .max(32, { error: "emoji must be at most 32 characters" })
  .nullable()
  .transform((text) => (text === null || text.trim() === "" ? null : text));
const description = z
  .string()
  .max(2000, { error: "description must be at most 2000 characters" })
  .nullable()
  .transform((text) => (text === null || text.trim() === "" ? null : text));

const personalFields = {
  title,
  reoccur: z.boolean({ error: "reoccur must be true or false" }),
  description: description.optional(),
  emoji: emoji.optional(),
  jalaliDate: jalaliDay,
  gregorianDate: gregorianDay.nullable().optional(),
  dateString,
};
export const newPersonalDateBody = z.strictObject({
  ...personalFields,
  shareWith: z.array(uuid).max(100, { error: "shareWith may name at most 100 people" }).optional(),
});
/** Sharing is chosen once, when the date is made; a change never carries it. */
export const personalDateChangeBody = z.strictObject(personalFields).partial();

export const dayNotesQuery = z
  .object({ from: gregorianDay, to: gregorianDay })
  .refine(({ from, to }) => from <= to, { error: "from must not be after to", path: ["to"] })
  .refine(({ from, to }) => Date.parse(to) - Date.parse(from) <= 366 * 86_400_000, {
    error: "the range may span at most 366 days",
    path: ["to"],
  });

export const dayNoteBody = z.strictObject({
  content: z.string({ error: "content must be text" }).max(200_000, { error: "content must be at most 200000 characters" }),
});
