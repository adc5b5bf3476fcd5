import { createDecipheriv } from "node:crypto";
import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { person, type Person } from "../chat/chat-test-kit.js";
import { ALBORZ, hostHeader, testServer, ZAGROS } from "../testing/harness.js";
import type { FakeClock } from "../testing/fake-clock.js";
import { MAIL_ADDRESS_TTL_MS } from "./attachment-addresses.js";
import { encryptForDemo, seedBulkMail } from "./seed.js";

let app: FastifyInstance;
let clock: FakeClock;
let admin: Person, user1: Person, user2: Person, user3: Person, user4: Person, zagrosAdmin: Person;

beforeAll(async () => {
  // Tokens outlive the clock moves of these tests (an attachment address expiring, for one).
  ({ app, clock } = await testServer({ settings: { accessTokenTtlSeconds: 24 * 3600 } }));
  [admin, user1, user2, user3, user4, zagrosAdmin] = await Promise.all([
    person(app, ALBORZ, "admin"),
    person(app, ALBORZ, "user1"),
    person(app, ALBORZ, "user2"),
    person(app, ALBORZ, "user3"),
    person(app, ALBORZ, "user4"),
    person(app, ZAGROS, "admin"),
  ]);
});
afterAll(() => app.close());

interface Summary {
  id: string;
  subject: string | null;
  snippet: string;
  read: boolean;
  archived: boolean;
  deleted: boolean;
  bookmarked: boolean;
  isEncrypted: boolean;
  recipientCount: number;
  sender: { id: string };
  tags: { id: string; name: string }[];
}

let sequence = 0;
/** A subject no other test uses, so searches find only this test's mail. */
const unique = (text: string) => `${text} ${++sequence}-${Math.random().toString(36).slice(2, 8)}`;

async function send(from: Person, body: Record<string, unknown>) {
  const answer = await from.as("POST", "/v1/mail/messages", { subject: unique("پیام"), body: "<p>متن</p>", cc: [], bcc: [], ...body });
  expect(answer.statusCode, answer.body).toBe(201);
  return answer.json() as Summary & { recipients: { userId: string; recipientType: string; read: boolean }[]; body: string };
}

async function list(who: Person, query: string) {
  const answer = await who.as("GET", `/v1/mail/messages?${query}`);
  expect(answer.statusCode, answer.body).toBe(200);
  return answer.json() as { items: Summary[]; pageInfo: { nextCursor: string | null; hasMore: boolean } };
}

const counts = async (who: Person) => (await who.as("GET", "/v1/mail/messages/counts")).json() as { unread: number; drafts: number };
const search = (text: string) => `search=${encodeURIComponent(text)}`;

describe("reading a sent message", () => {
  it("reaches the recipient's inbox, counts as unread until marked read, and records the view for the sender", async () => {
    const before = await counts(user2);
    const sent = await send(user1, { to: [user2.id] });
    expect(sent.recipients).toEqual([{ userId: user2.id, user: { fullName: "مریم حسینی" }, recipientType: "to", read: false }]);
    expect(await counts(user2)).toEqual({ ...before, unread: before.unread + 1 });

    const inbox = await list(user2, `mailbox=inbox&${search(sent.subject!)}`);
    expect(inbox.items.map((m) => [m.id, m.read, m.sender.id])).toEqual([[sent.id, false, user1.id]]);
    expect((await list(user1, `mailbox=sent&${search(sent.subject!)}`)).items.map((m) => m.id)).toEqual([sent.id]);

    const opened = await user2.as("GET", `/v1/mail/messages/${sent.id}`);
    expect(opened.json()).toMatchObject({ id: sent.id, body: "<p>متن</p>", attachments: [], replies: [], parent: null });
    const marked = await user2.as("PATCH", `/v1/mail/messages/${sent.id}/state`, { read: true });
    expect(marked.json()).toEqual({ read: true, bookmarked: false, archived: false, deleted: false, silent: false });
    expect(await counts(user2)).toEqual(before);

    const senderView = (await user1.as("GET", `/v1/mail/messages/${sent.id}`)).json();
    expect(senderView.recipients[0].read).toBe(true);
    const views = (await user1.as("GET", `/v1/mail/messages/${sent.id}/views`)).json();
    expect(views.items).toEqual([
      { id: expect.any(String), user: { id: user2.id, fullName: "مریم حسینی", avatarUrl: null }, firstViewedAt: expect.any(String), lastViewedAt: expect.any(String) },
    ]);
    expect(views.pageInfo).toEqual({ nextCursor: null, hasMore: false });
  });

  it("expands groups, keeps each person once in the strongest field, and shows blind copies to the sender only", async () => {
    const groups = (await admin.as("GET", "/v1/groups?page=1&limit=100")).json() as { items: { id: string; name: string }[] };
    const tech = groups.items.find((group) => group.name === "تیم فنی")!;
    // The technical team is admin, user1, user2 and user3; the sender (user1) is not added through it.
    const sent = await send(user1, { to: [user2.id], cc: [tech.id], bcc: [user4.id, user3.id] });
    const byPerson = (pairs: string[][]) => [...pairs].sort((x, y) => x[0]!.localeCompare(y[0]!));
    expect(byPerson(sent.recipients.map((r) => [r.userId, r.recipientType]))).toEqual(
      byPerson([
        [user2.id, "to"],
        [admin.id, "cc"],
        [user3.id, "cc"],
        [user4.id, "bcc"],
      ]),
    );
    expect(sent.recipientCount).toBe(4);

    for (const reader of [user2, user4]) {
      const seen = (await reader.as("GET", `/v1/mail/messages/${sent.id}`)).json();
      expect(seen.recipients.map((r: { userId: string }) => r.userId).sort()).toEqual([user2.id, admin.id, user3.id].sort());
      expect(seen.recipientCount).toBe(3);
    }
    // The blind copy's view is not shown to the other recipients either.
    const asCc = (await admin.as("GET", `/v1/mail/messages/${sent.id}/views`)).json();
    expect(asCc.items.map((v: { user: { id: string } }) => v.user.id)).toEqual([user2.id]);
    const asSender = (await user1.as("GET", `/v1/mail/messages/${sent.id}/views`)).json();
    expect(asSender.items.map((v: { user: { id: string } }) => v.user.id).sort()).toEqual([user2.id, user4.id].sort());
    // A recipient filter does not find the message through its blind copy, except for the sender.
    expect((await list(user2, `mailbox=inbox&recipientIds=${user4.id}&${search(sent.subject!)}`)).items).toEqual([]);
    expect((await list(user1, `mailbox=sent&recipientIds=${user4.id}&${search(sent.subject!)}`)).items).toHaveLength(1);
  });

  it.each([
    ["no to", { to: [] }, "/to"],
    ["a person of another organization", { to: ["00000000-0000-4000-8000-000000000000"] }, "/to/0"],
    ["an encrypted flag on a plain body", { to: ["self"], isEncrypted: true }, "/body"],
    ["an unknown parent", { to: ["self"], parentId: "00000000-0000-4000-8000-000000000000" }, "/parentId"],
    ["someone else's attachment", { to: ["self"], attachmentIds: ["00000000-0000-4000-8000-000000000000"] }, "/attachmentIds/0"],
    ["an unknown field", { to: ["self"], priority: "high" }, "/priority"],
  ])("refuses a message with %s", async (_name, fields, pointer) => {
    const to = (fields.to as string[]).map((id) => (id === "self" ? user2.id : id));
    const answer = await user1.as("POST", "/v1/mail/messages", { subject: "x", body: "<p>x</p>", ...fields, to });
    expect(answer.statusCode).toBe(400);
    expect(answer.json().errors.map((e: { pointer: string }) => e.pointer)).toContain(pointer);
  });

  it("answers 404 to a person who does not have the message, in or outside the organization", async () => {
    const sent = await send(user1, { to: [user2.id] });
    for (const url of [`/v1/mail/messages/${sent.id}`, `/v1/mail/messages/${sent.id}/views`]) {
      expect((await user3.as("GET", url)).statusCode).toBe(404);
      expect((await zagrosAdmin.as("GET", url)).statusCode).toBe(404);
    }
    expect((await user3.as("PATCH", `/v1/mail/messages/${sent.id}/state`, { read: true })).statusCode).toBe(404);
    expect((await zagrosAdmin.as("DELETE", `/v1/mail/messages/${sent.id}`)).statusCode).toBe(404);
    expect((await user3.as("GET", `/v1/mail/messages/${sent.id}`)).json().code).toBe("NOT_FOUND");
  });

  it("tells the recipients (not the sender) on the notification stream and in their alerts", async () => {
    const sent = await send(user1, { to: [user3.id], subject: "<img src=x onerror=alert(1)> گزارش" });
    const alerts = (await user3.as("GET", "/v1/notifications/me/alerts?limit=100")).json() as {
      items: { kind: string; target: unknown; presentation: { title: string; senderName: string } }[];
    };
    expect(alerts.items.find((a) => JSON.stringify(a.target).includes(sent.id))).toEqual(
      expect.objectContaining({
        kind: "mail.message.received",
        target: { type: "mail-message", messageId: sent.id },
        presentation: expect.objectContaining({ title: "<img src=x onerror=alert(1)> گزارش", senderName: "علی رضایی" }),
      }),
    );
    const senderAlerts = (await user1.as("GET", "/v1/notifications/me/alerts?limit=100")).json() as { items: { target: unknown }[] };
    expect(senderAlerts.items.some((a) => JSON.stringify(a.target).includes(sent.id))).toBe(false);
  });
});

describe("mailboxes and state", () => {
  it.each([
    ["archive", { archived: true }, "archived"],
    ["bookmark", { bookmarked: true }, "inbox"],
  ])("%s moves the message as the state says", async (_name, change, mailbox) => {
    const sent = await send(user1, { to: [user2.id] });
    const answer = await user2.as("PATCH", `/v1/mail/messages/${sent.id}/state`, change);
    expect(answer.json()).toMatchObject(change);
    expect((await list(user2, `mailbox=${mailbox}&${search(sent.subject!)}`)).items.map((m) => m.id)).toEqual([sent.id]);
    // The sender's own state is untouched.
    expect((await list(user1, `mailbox=sent&${search(sent.subject!)}`)).items[0]).toMatchObject({ archived: false, bookmarked: false });
  });

  it("moves a message to the trash and restores it into the archive", async () => {
    const sent = await send(user1, { to: [user2.id] });
    expect((await user2.as("DELETE", `/v1/mail/messages/${sent.id}`)).statusCode).toBe(204);
    const where = async () =>
      Promise.all(["inbox", "archived", "deleted"].map(async (mailbox) => (await list(user2, `mailbox=${mailbox}&${search(sent.subject!)}`)).items.length));
    expect(await where()).toEqual([0, 0, 1]);
    const restored = await user2.as("PATCH", `/v1/mail/messages/${sent.id}/state`, { archived: true });
    expect(restored.json()).toMatchObject({ archived: true, deleted: false });
    expect(await where()).toEqual([0, 1, 0]);
    await user2.as("PATCH", `/v1/mail/messages/${sent.id}/state`, { archived: false });
    expect(await where()).toEqual([1, 0, 0]);
  });

  it.each([
    ["two changes at once", { read: true, archived: true }],
    ["deleted through the state", { deleted: true }],
    ["a text for a flag", { read: "yes" }],
    ["nothing", {}],
  ])("refuses a state change with %s", async (_name, change) => {
    const sent = await send(user1, { to: [user2.id] });
    expect((await user2.as("PATCH", `/v1/mail/messages/${sent.id}/state`, change)).statusCode).toBe(400);
  });
});

describe("searching, filtering and paging", () => {
  it("pages by cursor, newest first, without repeats or gaps while new mail arrives", async () => {
    const topic = unique("صفحه");
    const ids: string[] = [];
    for (let i = 0; i < 23; i += 1) {
      clock.advanceSeconds(1);
      ids.push((await send(user3, { to: [user4.id], subject: `${topic} ${i}` })).id);
    }
    const first = await list(user4, `mailbox=inbox&limit=20&${search(topic)}`);
    expect(first.items.map((m) => m.id)).toEqual(ids.slice(3).reverse());
    expect(first.pageInfo.hasMore).toBe(true);
    clock.advanceSeconds(1);
    await send(user3, { to: [user4.id], subject: `${topic} newest` });
    const second = await list(user4, `mailbox=inbox&limit=20&${search(topic)}&cursor=${first.pageInfo.nextCursor}`);
    expect(second.items.map((m) => m.id)).toEqual(ids.slice(0, 3).reverse());
    expect(second.pageInfo).toEqual({ nextCursor: null, hasMore: false });
  });

  it("narrows by sender, tag, read, bookmark, reminder and date", async () => {
    const topic = unique("فیلتر");
    const a = await send(user1, { to: [user4.id], subject: `${topic} a`, tags: ["بودجه", " بودجه "] });
    const b = await send(user2, { to: [user4.id], subject: `${topic} b` });
    expect(a.tags.map((t) => t.name)).toEqual(["بودجه"]);
    await user4.as("PATCH", `/v1/mail/messages/${b.id}/state`, { read: true });
    await user4.as("PATCH", `/v1/mail/messages/${a.id}/state`, { bookmarked: true });
    await user4.as("PUT", `/v1/mail/messages/${b.id}/reminder`, {
      remindAt: "2030-01-01T08:00:00Z", remindRepeat: null, notifyBeforeMinutes: 0, timezone: "Asia/Tehran",
    });
    const today = new Date(clock.now()).toISOString().slice(0, 10);
    const ids = async (query: string) => (await list(user4, `mailbox=inbox&${search(topic)}&${query}`)).items.map((m) => m.subject);
    expect(await ids(`senderIds=${user2.id}`)).toEqual([`${topic} b`]);
    expect(await ids(`tagIds=${a.tags[0]!.id}`)).toEqual([`${topic} a`]);
    expect(await ids("read=false")).toEqual([`${topic} a`]);
    expect(await ids("bookmarked=true")).toEqual([`${topic} a`]);
    expect(await ids("hasReminder=true")).toEqual([`${topic} b`]);
    expect(await ids(`dateFrom=${today}&dateTo=${today}`)).toEqual([`${topic} b`, `${topic} a`]);
    expect(await ids("dateTo=2000-01-01")).toEqual([]);
  });

  it.each(["Asia/Tehran", "Pacific/Kiritimati", "Pacific/Pago_Pago"])("reads the date bounds as days of the person's time zone, %s", async (zone) => {
    const topic = unique("روز");
    await send(user1, { to: [user4.id], subject: topic });
    const dayIn = (timeZone: string) => new Intl.DateTimeFormat("en-CA", { timeZone }).format(new Date(clock.now()));
    const ids = async (day: string) =>
      (await list(user4, `mailbox=inbox&${search(topic)}&dateFrom=${day}&dateTo=${day}&timezone=${encodeURIComponent(zone)}`)).items.map((m) => m.subject);
    expect(await ids(dayIn(zone))).toEqual([topic]);
    if (dayIn(zone) !== dayIn("UTC")) expect(await ids(dayIn("UTC"))).toEqual([]);
  });

  it("treats search text as plain text, wildcards included", async () => {
    const topic = unique("درصد");
    await send(user1, { to: [user4.id], subject: `${topic} 100%` });
    await send(user1, { to: [user4.id], subject: `${topic} 1000` });
    expect((await list(user4, `mailbox=inbox&${search(`${topic} 100%`)}`)).items.map((m) => m.subject)).toEqual([`${topic} 100%`]);
    expect((await list(user4, `mailbox=inbox&${search(`${topic} 1_0`)}`)).items).toEqual([]);
  });

  it.each([
    ["an unknown mailbox", "mailbox=spam"],
    ["a limit over 100", "limit=101"],
    ["a malformed date", "dateFrom=1403/01/01"],
    ["a sender that is not an id", "senderIds=abc"],
    ["a three-way choice that is not true or false", "read=1"],
    ["a cursor this server never gave", "cursor=xyz"],
    ["an unknown time zone", "dateFrom=2026-12-01&timezone=Mars%2FOlympus"],
  ])("refuses %s", async (_name, query) => {
    expect((await user4.as("GET", `/v1/mail/messages?${query}`)).statusCode).toBe(400);
  });
});

describe("reminders", () => {
  it("sets, answers and deletes the person's own reminder", async () => {
    const sent = await send(user1, { to: [user2.id] });
    const reminder = { remindAt: "2030-03-01T06:30:00.000Z", remindRepeat: "weekend", notifyBeforeMinutes: 15, timezone: "Asia/Tehran" };
    const answer = await user2.as("PUT", `/v1/mail/messages/${sent.id}/reminder`, reminder);
    expect(answer.json()).toEqual(reminder);
    expect((await user2.as("GET", `/v1/mail/messages/${sent.id}`)).json()).toMatchObject({
      remindAt: reminder.remindAt, remindRepeat: "weekend", notifyBeforeMinutes: 15, reminderTimezone: "Asia/Tehran",
    });
    expect((await user1.as("GET", `/v1/mail/messages/${sent.id}`)).json().remindAt).toBeNull();
    expect((await user2.as("DELETE", `/v1/mail/messages/${sent.id}/reminder`)).statusCode).toBe(204);
    expect((await user2.as("GET", `/v1/mail/messages/${sent.id}`)).json()).toMatchObject({
      remindAt: null, remindRepeat: null, notifyBeforeMinutes: 0, reminderTimezone: "UTC",
    });
  });

  it.each([
    ["an advance over three days", { notifyBeforeMinutes: 4321 }, "/notifyBeforeMinutes"],
    ["a fractional advance", { notifyBeforeMinutes: 1.5 }, "/notifyBeforeMinutes"],
    ["an unknown repeat", { remindRepeat: "weekly" }, "/remindRepeat"],
    ["an unknown time zone", { timezone: "Mars/Olympus" }, "/timezone"],
    ["a date without time", { remindAt: "2030-03-01" }, "/remindAt"],
  ])("refuses %s", async (_name, change, pointer) => {
    const sent = await send(user1, { to: [user2.id] });
    const answer = await user2.as("PUT", `/v1/mail/messages/${sent.id}/reminder`, {
      remindAt: "2030-03-01T06:30:00.000Z", remindRepeat: null, notifyBeforeMinutes: 0, timezone: "UTC", ...change,
    });
    expect(answer.statusCode).toBe(400);
    expect(answer.json().errors[0].pointer).toBe(pointer);
  });
});

function uploadAs(who: Person, bytes: Buffer, fileName: string, mimeType: string) {
  const form = new FormData();
  form.append("file", new Blob([bytes], { type: mimeType }), fileName);
  return app.inject({
    method: "POST",
    url: "/v1/mail/attachments",
    headers: { ...hostHeader(ALBORZ), authorization: `Bearer ${who.session.accessToken}` },
    payload: form,
  });
}

/** Fetches an address as the host's downloader does: no bearer token, on the organization's host. */
function fetchAddress(address: string, domain = ALBORZ) {
  const { pathname, search: query } = new URL(address);
  return app.inject({ method: "GET", url: pathname + query, headers: hostHeader(domain) });
}

describe("attachments", () => {
  it("hands signed addresses to the uploader and the recipients only, and serves the bytes unchanged and inert", async () => {
    const bytes = Buffer.from("<script>alert(1)</script>", "utf8");
    const uploaded = await uploadAs(user1, bytes, "<img src=x onerror=alert(1)>.html", "text/html");
    expect(uploaded.statusCode).toBe(201);
    const attachment = uploaded.json() as { id: string; fileName: string; fileSize: number; messageId: null };
    expect(attachment).toMatchObject({ fileName: "<img src=x onerror=alert(1)>.html", fileSize: bytes.length, messageId: null });
    expect((await user2.as("GET", `/v1/mail/attachments/${attachment.id}/url`)).statusCode).toBe(404);

    const sent = await send(user1, { to: [user2.id], bcc: [user4.id], attachmentIds: [attachment.id] });
    expect((sent as unknown as { attachments: unknown[] }).attachments).toEqual([
      { id: attachment.id, fileName: "<img src=x onerror=alert(1)>.html", fileSize: bytes.length, mimeType: "text/html" },
    ]);
    for (const reader of [user1, user2, user4]) {
      const { url } = (await reader.as("GET", `/v1/mail/attachments/${attachment.id}/url`)).json() as { url: string };
      const file = await fetchAddress(url);
      expect(file.statusCode).toBe(200);
      expect(file.rawPayload).toEqual(bytes);
      expect(file.headers["content-disposition"]).toMatch(/^attachment;/);
      expect(file.headers["content-security-policy"]).toContain("sandbox");
      expect(file.headers["x-content-type-options"]).toBe("nosniff");
    }
    expect((await user3.as("GET", `/v1/mail/attachments/${attachment.id}/url`)).statusCode).toBe(404);
    expect((await zagrosAdmin.as("GET", `/v1/mail/attachments/${attachment.id}/url`)).statusCode).toBe(404);

    const { url } = (await user2.as("GET", `/v1/mail/attachments/${attachment.id}/url`)).json() as { url: string };
    expect((await fetchAddress(url, ZAGROS)).statusCode).toBe(404);
    // One character of the signature changed to another one.
    const altered = url.replace(/sig=(.)/, (_match, first: string) => `sig=${first === "A" ? "B" : "A"}`);
    expect((await fetchAddress(altered)).statusCode).toBe(404);
    clock.advanceSeconds(MAIL_ADDRESS_TTL_MS / 1000 + 1);
    expect((await fetchAddress(url)).statusCode).toBe(410);
  });

  it("refuses an attachment already in a message", async () => {
    const uploaded = (await uploadAs(user1, Buffer.from("x"), "a.txt", "text/plain")).json() as { id: string };
    await send(user1, { to: [user2.id], attachmentIds: [uploaded.id] });
    const again = await user1.as("POST", "/v1/mail/messages", { subject: "x", body: "x", to: [user2.id], attachmentIds: [uploaded.id] });
    expect(again.json().errors).toEqual([{ pointer: "/attachmentIds/0", detail: "is already in a message" }]);
  });
});

/** The plain text of an encrypted body, as a recipient's client would decrypt it. */
function decrypt(body: string, key: Buffer): string {
  const { iv, ciphertext } = JSON.parse(body) as { iv: string; ciphertext: string };
  const sealed = Buffer.from(ciphertext, "base64");
  const decipher = createDecipheriv("aes-256-gcm", key, Buffer.from(iv, "base64"));
  decipher.setAuthTag(sealed.subarray(sealed.length - 16));
  return Buffer.concat([decipher.update(sealed.subarray(0, sealed.length - 16)), decipher.final()]).toString("utf8");
}

describe("encrypted bodies and the message key", () => {
  it("keeps an encrypted body exactly as sent and never makes a snippet of it", async () => {
    const key = Buffer.alloc(32, 5);
    const body = encryptForDemo("<p>محرمانه</p>", key);
    const sent = await send(user1, { to: [user2.id], body, isEncrypted: true });
    const seen = (await user2.as("GET", `/v1/mail/messages/${sent.id}`)).json();
    expect(seen).toMatchObject({ body, isEncrypted: true, snippet: "" });
    expect(decrypt(seen.body, key)).toBe("<p>محرمانه</p>");
  });

  it.each([
    ["not JSON", "<p>x</p>"],
    ["an IV of 16 bytes", JSON.stringify({ iv: Buffer.alloc(16).toString("base64"), ciphertext: Buffer.alloc(20).toString("base64") })],
    ["a third member", JSON.stringify({ iv: Buffer.alloc(12).toString("base64"), ciphertext: Buffer.alloc(20).toString("base64"), plain: "x" })],
    ["base64 with white space", JSON.stringify({ iv: ` ${Buffer.alloc(12).toString("base64")}`, ciphertext: Buffer.alloc(20).toString("base64") })],
  ])("refuses an encrypted body that is %s", async (_name, body) => {
    const answer = await user1.as("POST", "/v1/mail/messages", { subject: "x", body, to: [user2.id], isEncrypted: true });
    expect(answer.statusCode).toBe(400);
    expect(answer.json().errors[0].pointer).toBe("/body");
  });

  it("keeps one key per person and organization, replaced by PUT and removed by DELETE", async () => {
    const key = Buffer.alloc(32, 9).toString("base64");
    expect((await user3.as("GET", "/v1/me/encryption-key")).json()).toEqual({ encryptionPublicKey: null });
    expect((await user3.as("PUT", "/v1/me/encryption-key", { encryptionPublicKey: ` ${key}\n` })).json()).toEqual({ encryptionPublicKey: key });
    expect((await user3.as("GET", "/v1/me/encryption-key")).json()).toEqual({ encryptionPublicKey: key });
    expect((await user4.as("GET", "/v1/me/encryption-key")).json()).toEqual({ encryptionPublicKey: null });
    expect((await user3.as("DELETE", "/v1/me/encryption-key")).statusCode).toBe(204);
    expect((await user3.as("GET", "/v1/me/encryption-key")).json()).toEqual({ encryptionPublicKey: null });
  });

  it.each([
    ["31 bytes", Buffer.alloc(31).toString("base64")],
    ["33 bytes", Buffer.alloc(33).toString("base64")],
    ["missing padding", Buffer.alloc(32).toString("base64").replace(/=+$/, "")],
    ["url-safe characters", Buffer.alloc(32, 0xfb).toString("base64url")],
    ["a number", 42],
  ])("refuses a key of %s with a pointer to it", async (_name, value) => {
    const answer = await user3.as("PUT", "/v1/me/encryption-key", { encryptionPublicKey: value });
    expect(answer.statusCode).toBe(400);
    expect(answer.json().errors[0].pointer).toBe("/encryptionPublicKey");
  });
});

describe("demo mail", () => {
  it.each(["admin", "user1", "user2", "user3", "user4"])("gives %s of each organization Persian mail, an encrypted message and a draft", async (local) => {
    for (const domain of [ALBORZ, ZAGROS]) {
      const who = await person(app, domain, local);
      const inbox = await list(who, "mailbox=inbox&limit=100");
      expect(inbox.items.some((m) => m.isEncrypted && m.snippet === "")).toBe(true);
      expect(inbox.items.some((m) => m.subject === "گزارش هفتگی پروژه")).toBe(true);
      expect((await list(who, "mailbox=draft")).items).toHaveLength(1);
      expect((await counts(who)).drafts).toBe(1);
    }
  });

  it("registers the encrypted message's sender key, which decrypts it", async () => {
    const inbox = await list(user2, "mailbox=inbox&limit=100");
    const encrypted = inbox.items.find((m) => m.isEncrypted && m.subject === "اطلاعات محرمانه قرارداد")!;
    const sender = encrypted.sender.id === admin.id ? admin : user1;
    const key = Buffer.from((await sender.as("GET", "/v1/me/encryption-key")).json().encryptionPublicKey, "base64");
    expect(decrypt((await user2.as("GET", `/v1/mail/messages/${encrypted.id}`)).json().body, key)).toContain("قرارداد");
  });
});

describe("a long inbox", () => {
  it("pages 10,000 messages newest first by cursor", async () => {
    const { app: bulkApp } = await testServer({ settings: { accessTokenTtlSeconds: 24 * 3600 } });
    try {
      const reader = await person(bulkApp, ZAGROS, "user3");
      seedBulkMail(bulkApp.devserver, ZAGROS, reader.id, 10_000);
      const first = (await reader.as("GET", "/v1/mail/messages?mailbox=inbox&limit=20")).json() as { items: Summary[]; pageInfo: { nextCursor: string } };
      expect(first.items.map((m) => m.subject).slice(0, 2)).toEqual(["پیام شمارهٔ 10000", "پیام شمارهٔ 9999"]);
      const second = (await reader.as("GET", `/v1/mail/messages?mailbox=inbox&limit=20&cursor=${first.pageInfo.nextCursor}`)).json() as { items: Summary[] };
      expect(second.items[0]!.subject).toBe("پیام شمارهٔ 9980");
      expect((await reader.as("GET", "/v1/mail/messages/counts")).json().unread).toBeGreaterThanOrEqual(10_000);
    } finally {
      await bulkApp.close();
    }
  });
});
