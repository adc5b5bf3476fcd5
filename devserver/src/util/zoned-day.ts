/** The UTC offset of a time zone at an instant, in milliseconds (east of UTC is positive). */
function offsetAt(instantMs: number, timeZone: string): number {
  const parts = new Intl.DateTimeFormat("en-US", {
    timeZone,
    hourCycle: "h23",
    year: "numeric",
    month: "2-digit",
    day: "2-digit",
    hour: "2-digit",
    minute: "2-digit",
    second: "2-digit",
  }).formatToParts(new Date(instantMs));
  const value = (type: string) => Number(parts.find((part) => part.type === type)?.value);
  const local = Date.UTC(value("year"), value("month") - 1, value("day"), value("hour"), value("minute"), value("second"));
  return local - Math.floor(instantMs / 1000) * 1000;
}

/**
 * The instant a calendar day "YYYY-MM-DD" starts in a time zone, as an ISO time; `dayOffset`
 * moves to a following day (1 for the start of the next day, the end of this one).
 */
export function startOfDayIn(date: string, timeZone: string, dayOffset = 0): string {
  const midnightUtc = Date.parse(`${date}T00:00:00.000Z`) + dayOffset * 86_400_000;
  // Twice: the offset at the guess can differ from the offset at the answer across a clock change.
  let instant = midnightUtc - offsetAt(midnightUtc, timeZone);
  instant = midnightUtc - offsetAt(instant, timeZone);
  return new Date(instant).toISOString();
}
