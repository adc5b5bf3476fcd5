import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { ALBORZ, testServer, ZAGROS } from "../testing/harness.js";
import { conversationNamed, person, type Person } from "./chat-test-kit.js";
import { seedBulkMessages } from "./seed.js";
import { uuidV7 } from "./uuid7.js";

let app: FastifyInstance;
let admin: Person, user1: Person, user2: Person, user3: Person, zagrosAdmin: Person;
let team: string, channel: string, direct12: string;

const byName = (name: string) => (c: { name: string | null }) => c.name === name;

beforeAll(async () => {
  ({ app } = await testServer());
  [admin, user1, user2, user3, zagrosAdmin] = await Promise.all([
    person(app, ALBORZ, "admin"),
    person(app, ALBORZ, "user1"),
    person(app, ALBORZ, "user2"),
    person(app, ALBORZ, "user3"),
    person(app, ZAGROS, "admin"),
  ]);
  team = await conversationNamed(user1, byName("تیم آلبرز"));
  channel = await conversationNamed(user1, byName("اطلاعیه‌ها"));
  direct12 = await conversationNamed(user1, (c) => c.type === "direct" && c.peer?.id === user2.id);
});
afterAll(() => app.close());

describe("conversation list", () => {
  it.each([
    { who: () => user1, expected: ["تیم آلبرز", null, null, "اطلاعیه‌ها"] },
    { who: () => user3, expected: ["تیم آلبرز", "اطلاعیه‌ها"] },
  ])("lists only the person's own conversations, the latest first", async ({ who, expected }) => {
    const answer = (await who().as("GET", "/v1/chat/conversations?limit=100")).json();
    expect(answer.items.map((c: { name: string | null }) => c.name)).toEqual(expected);
    expect(answer.pageInfo).toEqual({ nextCursor: null, hasMore: false });
  });

  it("describes a direct conversation with its peer, membership and unread count", async () => {
    const answer = (await user2.as("GET", "/v1/chat/conversations?limit=100")).json();
    const direct = answer.items.find((c: { id: string }) => c.id === direct12);
    expect(direct).toMatchObject({
      type: "direct",
      memberCount: 2,
      peer: { id: user1.id, fullName: "علی رضایی", avatarUrl: null },
      membership: { role: "admin", notificationLevel: "all", mutedUntil: null, isArchived: false },
      lastMessage: { content: "<p>عالی است، ساعت ۲ می‌بینمت.</p>", kind: "user", attachments: [] },
    });
    // Two of the three seeded lines came from the other person.
    expect(direct.unreadCount).toBe(2);
  });

  it("walks the list with cursors", async () => {
    const first = (await user1.as("GET", "/v1/chat/conversations?limit=3")).json();
    expect(first.items).toHaveLength(3);
    expect(first.pageInfo.hasMore).toBe(true);
    const rest = (await user1.as("GET", `/v1/chat/conversations?limit=3&cursor=${first.pageInfo.nextCursor}`)).json();
    expect(rest.items.map((c: { name: string | null }) => c.name)).toEqual(["اطلاعیه‌ها"]);
    expect(rest.pageInfo).toEqual({ nextCursor: null, hasMore: false });
  });

  it("sums unread messages for the notification services", async () => {
    const summary = (await user3.as("GET", "/v1/chat/conversations/unread-summary")).json();
    // Five of the six team lines and both announcements come from others.
    expect(summary).toEqual({ unreadMessages: 7, unreadConversations: 2 });
  });
});

describe("sending", () => {
  it("keeps the client's id and answers 409 when the same id comes again", async () => {
    const id = uuidV7(Date.now());
    const first = await user1.as("POST", `/v1/chat/conversations/${team}/messages`, { id, content: "<p>سلام دوباره</p>" });
    expect(first.statusCode).toBe(201);
    expect(first.json()).toMatchObject({
      id,
      conversationId: team,
      senderId: user1.id,
      sender: { fullName: "علی رضایی", avatarUrl: null },
      content: "<p>سلام دوباره</p>",
      kind: "user",
      reactions: [],
      isPinned: false,
    });
    const again = await user1.as("POST", `/v1/chat/conversations/${team}/messages`, { id, content: "<p>سلام دوباره</p>" });
    expect(again.statusCode).toBe(409);
    expect(again.json().code).toBe("CONFLICT");
    const page = (await user1.as("GET", `/v1/chat/conversations/${team}/messages?limit=50`)).json();
    expect(page.items.filter((m: { id: string }) => m.id === id)).toHaveLength(1);
    expect(page.items[0].id).toBe(id);
  });

  it("answers 409 for the id of a message that was deleted, so a replay never revives it", async () => {
    const id = uuidV7(Date.now());
    await user1.as("POST", `/v1/chat/conversations/${team}/messages`, { id, content: "<p>موقت</p>" });
    expect((await user1.as("DELETE", `/v1/chat/messages/${id}`)).statusCode).toBe(204);
    expect((await user1.as("POST", `/v1/chat/conversations/${team}/messages`, { id, content: "<p>موقت</p>" })).statusCode).toBe(409);
  });

  it("answers 409 only for an id of the same organization; another organization's id is refused as unusable", async () => {
    const id = uuidV7(Date.now());
    expect((await user1.as("POST", `/v1/chat/conversations/${team}/messages`, { id, content: "<p>آلبرز</p>" })).statusCode).toBe(201);
    const zagrosConversation = (await zagrosAdmin.as("GET", "/v1/chat/conversations?limit=100")).json().items[0].id;
    const elsewhere = await zagrosAdmin.as("POST", `/v1/chat/conversations/${zagrosConversation}/messages`, { id, content: "<p>زاگرس</p>" });
    expect(elsewhere.statusCode).toBe(422);
    expect(elsewhere.json()).toMatchObject({ code: "UNPROCESSABLE", errors: [{ pointer: "/id" }] });
    expect(JSON.stringify(elsewhere.json())).not.toContain(team);
  });

  it("quotes the message replied to", async () => {
    const quoted = (await user1.as("GET", `/v1/chat/conversations/${team}/messages?limit=1`)).json().items[0];
    const answer = await user2.as("POST", `/v1/chat/conversations/${team}/messages`, { content: "<p>موافقم</p>", replyToId: quoted.id });
    expect(answer.json()).toMatchObject({ replyToId: quoted.id, replyTo: { id: quoted.id, content: quoted.content } });
  });
});

describe("refusals", () => {
  const stranger = "01890000-0000-7000-8000-000000000000";
  it.each([
    { name: "a conversation of someone else", who: () => user3, method: "GET", url: () => `/v1/chat/conversations/${direct12}/messages`, status: 404, code: "NOT_FOUND" },
    { name: "another organization's conversation", who: () => zagrosAdmin, method: "GET", url: () => `/v1/chat/conversations/${team}/members`, status: 404, code: "NOT_FOUND" },
    { name: "an unknown conversation", who: () => user1, method: "GET", url: () => `/v1/chat/conversations/${stranger}/pins`, status: 404, code: "NOT_FOUND" },
    { name: "a member writing in a channel", who: () => user1, method: "POST", url: () => `/v1/chat/conversations/${channel}/messages`, body: { content: "<p>سلام</p>" }, status: 403, code: "FORBIDDEN" },
    { name: "no token", who: null, method: "GET", url: () => "/v1/chat/conversations", status: 401, code: "UNAUTHENTICATED" },
  ] as const)("refuses $name", async ({ who, method, url, status, code, ...rest }) => {
    const body = "body" in rest ? rest.body : undefined;
    const response = who
      ? await who().as(method, url(), body)
      : await app.inject({ method, url: url(), headers: { host: ALBORZ } });
    expect(response.statusCode).toBe(status);
    expect(response.json().code).toBe(code);
  });

  it.each([
    { name: "a path id that is not a UUID", url: "/v1/chat/conversations/1%20OR%201=1/messages", body: { content: "x" }, errors: [{ pointer: "/id", detail: "must be a UUID" }] },
    { name: "empty content", url: null, body: { content: "  " }, errors: [{ pointer: "/content", detail: "must not be empty" }] },
    { name: "an unknown field", url: null, body: { content: "x", html: "<b>" }, errors: [{ pointer: "/html", detail: "is not a known field" }] },
    { name: "a client id that is not a UUID", url: null, body: { id: "temp-1", content: "x" }, errors: [{ pointer: "/id", detail: "must be a UUID" }] },
  ])("answers VALIDATION_FAILED for $name", async ({ url, body, errors }) => {
    const response = await user1.as("POST", url ?? `/v1/chat/conversations/${team}/messages`, body);
    expect(response.statusCode).toBe(400);
    expect(response.json()).toMatchObject({ code: "VALIDATION_FAILED", errors });
  });

  it.each([
    { what: "edit", method: "PATCH", suffix: "", body: { content: "<p>تغییر</p>" } },
    { what: "delete", method: "DELETE", suffix: "", body: undefined },
  ] as const)("lets only the sender $what a message", async ({ method, suffix, body }) => {
    const own = (await user1.as("POST", `/v1/chat/conversations/${team}/messages`, { content: "<p>مال من</p>" })).json();
    const response = await user2.as(method, `/v1/chat/messages/${own.id}${suffix}`, body);
    expect(response.statusCode).toBe(403);
    expect(response.json().code).toBe("FORBIDDEN");
  });
});

describe("edits, reactions, pins and reads", () => {
  it("edits content and keeps the creation time", async () => {
    const sent = (await user1.as("POST", `/v1/chat/conversations/${team}/messages`, { content: "<p>پیش‌نویس</p>" })).json();
    const edited = (await user1.as("PATCH", `/v1/chat/messages/${sent.id}`, { content: "<p>نهایی</p>" })).json();
    expect(edited).toMatchObject({ id: sent.id, content: "<p>نهایی</p>", createdAt: sent.createdAt });
  });

  it("sets one reaction per person and removes it only when it is the expected one", async () => {
    const message = (await user1.as("GET", `/v1/chat/conversations/${team}/messages?limit=1`)).json().items[0];
    const reactions = async () => (await user1.as("GET", `/v1/chat/conversations/${team}/messages?around=${message.id}&limit=1`)).json().items[0].reactions;
    await user2.as("PUT", `/v1/chat/messages/${message.id}/reaction`, { emoji: "👍" });
    await user2.as("PUT", `/v1/chat/messages/${message.id}/reaction`, { emoji: "❤️" });
    expect(await reactions()).toEqual([{ emoji: "❤️", userId: user2.id }]);
    expect((await user2.as("DELETE", `/v1/chat/messages/${message.id}/reaction?expected=${encodeURIComponent("👍")}`)).statusCode).toBe(204);
    expect(await reactions()).toEqual([{ emoji: "❤️", userId: user2.id }]);
    await user2.as("DELETE", `/v1/chat/messages/${message.id}/reaction?expected=${encodeURIComponent("❤️")}`);
    expect(await reactions()).toEqual([]);
  });

  it("lets the conversation's administrator pin and refuses a plain member", async () => {
    const message = (await user1.as("GET", `/v1/chat/conversations/${team}/messages?limit=1`)).json().items[0];
    expect((await user1.as("PUT", `/v1/chat/conversations/${team}/pins/${message.id}`)).json().code).toBe("FORBIDDEN");
    expect((await admin.as("PUT", `/v1/chat/conversations/${team}/pins/${message.id}`)).statusCode).toBe(204);
    const pins = (await user1.as("GET", `/v1/chat/conversations/${team}/pins?limit=100`)).json();
    expect(pins.items.map((m: { id: string; isPinned: boolean }) => [m.id, m.isPinned])).toEqual([[message.id, true]]);
    await admin.as("DELETE", `/v1/chat/conversations/${team}/pins/${message.id}`);
    expect((await user1.as("GET", `/v1/chat/conversations/${team}/pins`)).json().items).toEqual([]);
  });

  it("marks read up to a message and never moves the mark back", async () => {
    const page = (await user3.as("GET", `/v1/chat/conversations/${team}/messages?limit=50`)).json();
    const [newest, older] = page.items;
    const state = await user3.as("PATCH", `/v1/chat/conversations/${team}/state`, { lastReadMessageId: newest.id });
    expect(state.json()).toEqual({ role: "member", notificationLevel: "all", mutedUntil: null, isArchived: false });
    await user3.as("PATCH", `/v1/chat/conversations/${team}/state`, { lastReadMessageId: older.id });
    const members = (await user3.as("GET", `/v1/chat/conversations/${team}/members?limit=100`)).json();
    expect(members.items.find((m: { userId: string }) => m.userId === user3.id).lastReadMessageId).toBe(newest.id);
    const list = (await user3.as("GET", "/v1/chat/conversations")).json();
    expect(list.items.find((c: { id: string }) => c.id === team).unreadCount).toBe(0);
  });
});

describe("message pages", () => {
  it("pages a long history back and forth without gaps or repeats", async () => {
    const a = await person(app, ZAGROS, "user1");
    const conversation = await conversationNamed(a, byName("تیم زاگرس"));
    seedBulkMessages(app.devserver, conversation, 120);
    const seen: string[] = [];
    let cursor: string | null = null;
    do {
      const query: string = cursor ? `&cursor=${cursor}&direction=before` : "";
      const page = (await a.as("GET", `/v1/chat/conversations/${conversation}/messages?limit=50${query}`)).json();
      seen.push(...page.items.map((m: { id: string }) => m.id));
      cursor = page.pageInfo.hasMore ? page.pageInfo.nextCursor : null;
    } while (cursor);
    expect(seen).toHaveLength(126);
    expect(new Set(seen).size).toBe(126);
    expect([...seen].sort().reverse()).toEqual(seen);

    const middle = seen[60]!;
    const around = (await a.as("GET", `/v1/chat/conversations/${conversation}/messages?around=${middle}&limit=51`)).json();
    expect(around.items.map((m: { id: string }) => m.id)).toEqual(seen.slice(35, 86));
    expect(around.pageInfo).toEqual({ nextCursor: seen[85], hasMore: true });

    const newer = (await a.as("GET", `/v1/chat/conversations/${conversation}/messages?cursor=${seen[10]}&direction=after&limit=50`)).json();
    expect(newer.items.map((m: { id: string }) => m.id)).toEqual(seen.slice(0, 10));
    expect(newer.pageInfo).toEqual({ nextCursor: null, hasMore: false });
  });
});
