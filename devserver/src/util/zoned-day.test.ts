import { describe, expect, it } from "vitest";
import { startOfDayIn } from "./zoned-day.js";

describe("startOfDayIn", () => {
  it.each([
    { name: "a day in UTC", date: "2026-12-18", zone: "UTC", offset: 0, start: "2026-12-18T00:00:00.000Z" },
    { name: "a Tehran day, which starts at 20:30 UTC the day before", date: "2026-12-18", zone: "Asia/Tehran", offset: 0, start: "2026-12-17T20:30:00.000Z" },
    { name: "the end of a Tehran day", date: "2026-12-18", zone: "Asia/Tehran", offset: 1, start: "2026-12-18T20:30:00.000Z" },
    { name: "a New York day after the clocks went back", date: "2026-11-02", zone: "America/New_York", offset: 0, start: "2026-11-02T05:00:00.000Z" },
  ])("gives the start of $name", ({ date, zone, offset, start }) => expect(startOfDayIn(date, zone, offset)).toBe(start));
});
