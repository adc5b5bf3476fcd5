import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { ALBORZ, call, signIn, ZAGROS } from "../testing/harness.js";
import { testServer } from "../testing/harness.js";
import { isGregorianDay, isJalaliDay } from "./schemas.js";

type Method = "GET" | "POST" | "PATCH" | "PUT" | "DELETE";

describe("the calendar", () => {
  let app: FastifyInstance;
  const tokens: Record<string, string> = {};
  const ids: Record<string, string> = {};
  beforeAll(async () => {
    ({ app } = await testServer());
    for (const who of ["admin", "user1", "user2"]) {
      const auth = await signIn(app, ALBORZ, `${who}@${ALBORZ}`);
      tokens[who] = auth.accessToken;
      ids[who] = auth.user.id;
    }
    tokens.zagros = (await signIn(app, ZAGROS, `admin@${ZAGROS}`)).accessToken;
  });
  afterAll(() => app.close());

  const send = async (as: string, method: Method, url: string, body?: unknown, domain = as === "zagros" ? ZAGROS : ALBORZ) => {
    const response = await call(app, method, domain, url, { token: tokens[as], body });
    return { status: response.statusCode, body: response.body ? response.json() : undefined };
  };
  const event = { title: "  تعطیلی شرکت  ", isHoliday: true, reoccur: false, jalaliDate: "1405-09-25", gregorianDate: "2026-12-16", dateString: "۲۵ آذر" };

  it("lists the organization's events of a Jalali year with every yearly occasion, and only its own", async () => {
    const { status, body } = await send("user1", "GET", "/v1/calendar/events/year/1405");
    expect(status).toBe(200);
    const titles = body.items.map((item: { title: string }) => item.title);
    expect(titles).toContain("عید نوروز");
    expect(titles).toContain("شب یلدا");
    expect(body.items.find((item: { title: string }) => item.title === "جشن سالگرد تأسیس سازمان")).toMatchObject({ isCustom: true, reoccur: true });
    expect(body.items.find((item: { title: string }) => item.title === "روز طبیعت")).toMatchObject({ jalaliDate: "1404-01-13", isHoliday: true, isCustom: false });

    const created = await send("admin", "POST", "/v1/calendar/events", event);
    expect(created.status).toBe(201);
    expect(created.body).toMatchObject({ title: "تعطیلی شرکت", isHoliday: true, isCustom: true, jalaliDate: "1405-09-25" });
    const in1405 = await send("user2", "GET", "/v1/calendar/events/year/1405");
    expect(in1405.body.items.map((item: { id: string }) => item.id)).toContain(created.body.id);
    const in1406 = await send("user2", "GET", "/v1/calendar/events/year/1406");
    expect(in1406.body.items.map((item: { id: string }) => item.id)).not.toContain(created.body.id);
    const zagros = await send("zagros", "GET", "/v1/calendar/events/year/1405");
    expect(zagros.body.items.map((item: { id: string }) => item.id)).not.toContain(created.body.id);

    const changed = await send("admin", "PATCH", `/v1/calendar/events/${created.body.id}`, { title: "جلسه", isHoliday: false });
    expect(changed.body).toMatchObject({ title: "جلسه", isHoliday: false, jalaliDate: "1405-09-25", gregorianDate: "2026-12-16" });
    expect((await send("admin", "DELETE", `/v1/calendar/events/${created.body.id}`)).status).toBe(204);
    expect((await send("admin", "DELETE", `/v1/calendar/events/${created.body.id}`)).status).toBe(404);
  });

  it("lets only administrators change the organization's events, and never the built-in occasions", async () => {
    const own = (await send("admin", "POST", "/v1/calendar/events", event)).body;
    const builtIn = (await send("admin", "GET", "/v1/calendar/events/year/1405")).body.items.find((item: { isCustom: boolean }) => !item.isCustom);
    const foreign = (await send("zagros", "POST", "/v1/calendar/events", event)).body;
    const cases: [string, string, Method, string, unknown, number][] = [
      ["a member creating", "user1", "POST", "/v1/calendar/events", event, 403],
      ["a member changing", "user1", "PATCH", `/v1/calendar/events/${own.id}`, { title: "x" }, 403],
      ["a member deleting", "user1", "DELETE", `/v1/calendar/events/${own.id}`, undefined, 403],
      ["an administrator changing an occasion", "admin", "PATCH", `/v1/calendar/events/${builtIn.id}`, { title: "x" }, 403],
      ["an administrator deleting an occasion", "admin", "DELETE", `/v1/calendar/events/${builtIn.id}`, undefined, 403],
      ["another organization's event", "admin", "DELETE", `/v1/calendar/events/${foreign.id}`, undefined, 404],
      ["a blank title", "admin", "POST", "/v1/calendar/events", { ...event, title: "   " }, 400],
      ["a title over 200 characters", "admin", "POST", "/v1/calendar/events", { ...event, title: "ن".repeat(201) }, 400],
      ["a Jalali day past the month's end", "admin", "POST", "/v1/calendar/events", { ...event, jalaliDate: "1405-07-31" }, 400],
      ["an unknown field", "admin", "POST", "/v1/calendar/events", { ...event, isCustom: false }, 400],
      ["a year that is not four digits", "admin", "GET", "/v1/calendar/events/year/' OR 1=1 --", undefined, 400],
    ];
    for (const [what, as, method, url, body, status] of cases) {
      expect({ what, status: (await send(as, method, url, body)).status }).toEqual({ what, status });
    }
  });

  it("shows a personal date to its owner and to the people it is shared with, who are told and cannot change it", async () => {
    const date = { title: "سالگرد ازدواج", reoccur: true, description: null, emoji: "💍", jalaliDate: "1405-09-27", gregorianDate: "2026-12-18", dateString: "۲۷ آذر", shareWith: [ids.user2, ids.user1] };
    const created = await send("user1", "POST", "/v1/calendar/personal-events", date);
    expect(created.status).toBe(201);
    expect(created.body).toMatchObject({ title: "سالگرد ازدواج", emoji: "💍", ownerId: ids.user1, owner: { fullName: "علی رضایی" }, sharedWith: [ids.user2] });

    const seenByColleague = (await send("user2", "GET", "/v1/calendar/personal-events/year/1405")).body.items;
    expect(seenByColleague.find((item: { id: string }) => item.id === created.body.id)).toMatchObject({ ownerId: ids.user1, owner: { fullName: "علی رضایی" } });
    expect(seenByColleague.find((item: { id: string }) => item.id === created.body.id).sharedWith).toBeUndefined();
    const seenByOther = (await send("admin", "GET", "/v1/calendar/personal-events/year/1405")).body.items;
    expect(seenByOther.map((item: { id: string }) => item.id)).not.toContain(created.body.id);

    const alerts = (await send("user2", "GET", "/v1/notifications/me/alerts")).body.items;
    expect(alerts[0]).toMatchObject({ kind: "calendar.event.shared", target: { type: "calendar-date", date: "2026-12-18" }, presentation: { title: "سالگرد ازدواج", senderName: "علی رضایی", excerpt: "2026-12-18" } });

    expect((await send("user2", "PATCH", `/v1/calendar/personal-events/${created.body.id}`, { title: "x" })).status).toBe(403);
    expect((await send("user2", "DELETE", `/v1/calendar/personal-events/${created.body.id}`)).status).toBe(403);
    expect((await send("admin", "PATCH", `/v1/calendar/personal-events/${created.body.id}`, { title: "x" })).status).toBe(404);
    expect((await send("user1", "PATCH", `/v1/calendar/personal-events/${created.body.id}`, { shareWith: [] })).status).toBe(400);
    const changed = await send("user1", "PATCH", `/v1/calendar/personal-events/${created.body.id}`, { title: "سالگرد", emoji: null, description: "شام" });
    expect(changed.body).toMatchObject({ title: "سالگرد", emoji: null, description: "شام", jalaliDate: "1405-09-27", sharedWith: [ids.user2] });
    expect((await send("user1", "DELETE", `/v1/calendar/personal-events/${created.body.id}`)).status).toBe(204);
    const afterDelete = (await send("user2", "GET", "/v1/calendar/personal-events/year/1405")).body.items;
    expect(afterDelete.map((item: { id: string }) => item.id)).not.toContain(created.body.id);
  });

  it("refuses to share a date with someone outside the organization", async () => {
    const outsider = "0190a000-0000-7000-8000-000000000000";
    const { status, body } = await send("user1", "POST", "/v1/calendar/personal-events", { title: "x", reoccur: false, jalaliDate: "1405-01-01", shareWith: [outsider] });
    expect(status).toBe(400);
    expect(body.errors).toEqual([{ pointer: "/shareWith/0", detail: "is not a person of this organization" }]);
  });

  it("keeps one note per person and day, listed by range; an empty note is removed", async () => {
    const put = (as: string, date: string, content: unknown) => send(as, "PUT", `/v1/day-notes/${date}`, { content });
    expect((await put("user1", "2026-12-15", "<p>خرید</p>")).status).toBe(204);
    expect((await put("user1", "2026-12-15", "<p>خرید نان</p>")).status).toBe(204);
    expect((await put("user1", "2026-12-31", "<p>آخر سال</p>")).status).toBe(204);
    expect((await put("user1", "2027-01-01", "<p>بعد</p>")).status).toBe(204);
    expect((await put("user2", "2026-12-15", "<p>دیگری</p>")).status).toBe(204);
    const month = await send("user1", "GET", "/v1/day-notes?from=2026-11-22&to=2026-12-31");
    expect(month.body.items.map((note: { date: string; content: string }) => [note.date, note.content])).toEqual([
      ["2026-12-15", "<p>خرید نان</p>"],
      ["2026-12-31", "<p>آخر سال</p>"],
    ]);
    await put("user1", "2026-12-15", "");
    expect((await send("user1", "GET", "/v1/day-notes?from=2026-12-15&to=2026-12-15")).body.items).toEqual([]);
    expect((await send("user2", "GET", "/v1/day-notes?from=2026-12-15&to=2026-12-15")).body.items).toHaveLength(1);
  });

  it.each([
    ["a day that does not exist", "GET", "/v1/day-notes?from=2026-02-29&to=2026-03-01"],
    ["a range running backwards", "GET", "/v1/day-notes?from=2026-03-01&to=2026-02-01"],
    ["a range over a year", "GET", "/v1/day-notes?from=2025-01-01&to=2026-03-01"],
    ["a missing bound", "GET", "/v1/day-notes?from=2026-03-01"],
    ["a note for a malformed day", "PUT", "/v1/day-notes/2026-13-01"],
  ] as const)("refuses %s", async (_what, method, url) => {
    expect((await send("user1", method, url, method === "PUT" ? { content: "x" } : undefined)).status).toBe(400);
  });

  it.each([
    ["2026-12-15", true, true],
    ["2024-02-29", true, true],
    ["2025-02-29", false, true],
    ["1403-12-30", true, true],
    ["1404-06-31", false, true],
    ["1404-07-31", true, false],
    ["1404-13-01", false, false],
    ["1404-1-1", false, false],
  ])("reads %s as a Gregorian day: %s, as a Jalali day: %s", (text, gregorian, jalali) => {
    expect([isGregorianDay(text), isJalaliDay(text)]).toEqual([gregorian, jalali]);
  });

  // Esfand has its 30th day only in leap years: 1399, 1403 and 1408 in this span.
  it.each([
    [1399, true],
    [1400, false],
    [1401, false],
    [1402, false],
    [1403, true],
    [1404, false],
    [1405, false],
    [1406, false],
    [1407, false],
    [1408, true],
  ])("takes 30 Esfand %i only in a leap year (%s), and 29 Esfand always", (year, leap) => {
    expect([isJalaliDay(`${year}-12-29`), isJalaliDay(`${year}-12-30`), isJalaliDay(`${year}-12-31`)]).toEqual([true, leap, false]);
  });

  it("refuses a personal date on 30 Esfand of a common year", async () => {
    const answer = await send("user1", "POST", "/v1/calendar/personal-events", {
      title: "روز ناموجود",
      reoccur: false,
      description: null,
      emoji: null,
      jalaliDate: "1404-12-30",
      gregorianDate: "2026-03-21",
      dateString: "۳۰ اسفند",
    });
    expect(answer.status).toBe(400);
  });
});
