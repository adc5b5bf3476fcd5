import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { person, type Person } from "../chat/chat-test-kit.js";
import { ALBORZ, testServer } from "../testing/harness.js";
import type { FakeClock } from "../testing/fake-clock.js";
import { MailReminders, nextRemindAt } from "./reminders.js";

let app: FastifyInstance;
let clock: FakeClock;
let reminders: MailReminders;
let user1: Person, user2: Person;

beforeAll(async () => {
  ({ app, clock } = await testServer({ settings: { accessTokenTtlSeconds: 30 * 24 * 3600 } }));
  [user1, user2] = await Promise.all([person(app, ALBORZ, "user1"), person(app, ALBORZ, "user2")]);
  reminders = new MailReminders(app.devserver.db, app.notificationFeed);
});
afterAll(() => app.close());

const MINUTE = 60_000;
let sequence = 0;

async function mailTo(to: Person): Promise<string> {
  const answer = await user1.as("POST", "/v1/mail/messages", { subject: `گزارش ${++sequence}`, body: "<p>متن</p>", to: [to.id], cc: [], bcc: [] });
  expect(answer.statusCode, answer.body).toBe(201);
  return answer.json().id as string;
}

async function remindersOf(who: Person, messageId: string) {
  const list = (await who.as("GET", "/v1/notifications/me/alerts?limit=100")).json() as {
    items: { kind: string; target: { messageId?: string }; presentation: { title: string; excerpt: string } }[];
  };
  return list.items.filter((alert) => alert.kind === "mail.reminder.due" && alert.target.messageId === messageId);
}

async function remindAtOf(who: Person, messageId: string): Promise<string | null> {
  return (await who.as("GET", `/v1/mail/messages/${messageId}`)).json().remindAt;
}

describe("mail reminders that come due", () => {
  it("tells the person once, at the reminder time less its advance, with the subject", async () => {
    const id = await mailTo(user2);
    const remindAt = new Date(clock.now() + 60 * MINUTE).toISOString();
    await user2.as("PUT", `/v1/mail/messages/${id}/reminder`, { remindAt, remindRepeat: null, notifyBeforeMinutes: 15, timezone: "Asia/Tehran" });

    clock.advanceSeconds(44 * 60);
    reminders.sweep(clock.now());
    expect(await remindersOf(user2, id)).toEqual([]);

    clock.advanceSeconds(60);
    reminders.sweep(clock.now());
    reminders.sweep(clock.now());
    const told = await remindersOf(user2, id);
    expect(told).toHaveLength(1);
    expect(told[0]!.presentation).toMatchObject({ title: "Reminder", excerpt: `گزارش ${sequence}` });
    expect(await remindAtOf(user2, id)).toBe(remindAt);
    expect(await remindersOf(user1, id)).toEqual([]);
  });

  it("moves a repeating reminder on to its next time and tells again then", async () => {
    const id = await mailTo(user2);
    const first = clock.now() + 10 * MINUTE;
    await user2.as("PUT", `/v1/mail/messages/${id}/reminder`, { remindAt: new Date(first).toISOString(), remindRepeat: "daily", notifyBeforeMinutes: 0, timezone: "UTC" });

    clock.advanceSeconds(10 * 60);
    reminders.sweep(clock.now());
    expect(await remindersOf(user2, id)).toHaveLength(1);
    expect(await remindAtOf(user2, id)).toBe(new Date(first + 24 * 60 * MINUTE).toISOString());

    clock.advanceSeconds(24 * 3600);
    reminders.sweep(clock.now());
    expect(await remindersOf(user2, id)).toHaveLength(2);
  });

  it("tells again after the person sets a new time, and never for mail in the trash", async () => {
    const kept = await mailTo(user2);
    const trashed = await mailTo(user2);
    for (const id of [kept, trashed]) {
      await user2.as("PUT", `/v1/mail/messages/${id}/reminder`, { remindAt: new Date(clock.now() + MINUTE).toISOString(), remindRepeat: null, notifyBeforeMinutes: 0, timezone: "UTC" });
    }
    const trash = await user2.as("DELETE", `/v1/mail/messages/${trashed}`);
    expect(trash.statusCode, trash.body).toBeLessThan(300);
    clock.advanceSeconds(60);
    reminders.sweep(clock.now());
    await user2.as("PUT", `/v1/mail/messages/${kept}/reminder`, { remindAt: new Date(clock.now() + MINUTE).toISOString(), remindRepeat: null, notifyBeforeMinutes: 0, timezone: "UTC" });
    clock.advanceSeconds(60);
    reminders.sweep(clock.now());
    expect(await remindersOf(user2, kept)).toHaveLength(2);
    expect(await remindersOf(user2, trashed)).toEqual([]);
  });
});

describe("the next time of a repeating reminder", () => {
  const at = Date.parse("2026-08-01T08:00:00.000Z");
  it.each([
    { repeat: "half-day" as const, now: at, next: "2026-08-01T20:00:00.000Z" },
    { repeat: "daily" as const, now: at + 1, next: "2026-08-02T08:00:00.000Z" },
    { repeat: "daily" as const, now: at + 3 * 24 * 3600_000 + 5, next: "2026-08-05T08:00:00.000Z" },
    { repeat: "weekend" as const, now: at, next: "2026-08-08T08:00:00.000Z" },
  ])("$repeat from $now is $next, always after now", ({ repeat, now, next }) => {
    expect(new Date(nextRemindAt(at, repeat, now)).toISOString()).toBe(next);
  });
});
