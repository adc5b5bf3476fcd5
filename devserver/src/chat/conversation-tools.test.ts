import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { ALBORZ, hostHeader, testServer, ZAGROS } from "../testing/harness.js";
import { conversationNamed, liveSocket, person, type Person } from "./chat-test-kit.js";

let app: FastifyInstance;
let admin: Person, user1: Person, user2: Person, user3: Person, user4: Person, zagrosUser: Person;
let team: string, channel: string, direct12: string;

const byName = (name: string) => (c: { name: string | null }) => c.name === name;
const listOf = async (who: Person) =>
  (await who.as("GET", "/v1/chat/conversations?limit=100")).json().items as { id: string; type: string; name: string | null; membership: object }[];
const memberIdsOf = async (who: Person, id: string) =>
  ((await who.as("GET", `/v1/chat/conversations/${id}/members`)).json().items as { userId: string }[]).map((m) => m.userId).sort();
const newGroup = async (who: Person, name: string, memberIds: string[]) =>
  (await who.as("POST", "/v1/chat/conversations", { type: "group", name, memberIds })).json() as { id: string };

beforeAll(async () => {
  ({ app } = await testServer());
  await app.listen({ port: 0, host: "127.0.0.1" });
  [admin, user1, user2, user3, user4, zagrosUser] = await Promise.all([
    person(app, ALBORZ, "admin"),
    person(app, ALBORZ, "user1"),
    person(app, ALBORZ, "user2"),
    person(app, ALBORZ, "user3"),
    person(app, ALBORZ, "user4"),
    person(app, ZAGROS, "user1"),
  ]);
  team = await conversationNamed(user1, byName("تیم آلبرز"));
  channel = await conversationNamed(user1, byName("اطلاعیه‌ها"));
  direct12 = await conversationNamed(user1, (c) => c.type === "direct" && c.peer?.id === user2.id);
});
afterAll(() => app.close());

describe("creating conversations", () => {
  it("makes a group with its creator as administrator and tells each member live", async () => {
    const live = await liveSocket(app, ALBORZ, user3.session.accessToken);
    const response = await user1.as("POST", "/v1/chat/conversations", {
      type: "group",
      name: "  تیم طراحی  ",
      description: "",
      memberIds: [user2.id, user3.id, user2.id],
    });
    expect(response.statusCode).toBe(201);
    const group = response.json();
    expect(group).toMatchObject({ type: "group", name: "تیم طراحی", description: null, memberCount: 3, membership: { role: "admin" } });
    expect(await memberIdsOf(user1, group.id)).toEqual([user1.id, user2.id, user3.id].sort());
    await live.next((frame) => frame.event === "memberAdded" && frame.data.userId === user3.id && frame.data.conversationId === group.id);
    live.socket.close();
  });

  it("opens the existing direct conversation instead of making a second one", async () => {
    const again = await user1.as("POST", "/v1/chat/conversations", { type: "direct", userId: user2.id });
    expect(again.statusCode).toBe(200);
    expect(again.json().id).toBe(direct12);
    const fresh = await user1.as("POST", "/v1/chat/conversations", { type: "direct", userId: user4.id });
    expect(fresh.statusCode).toBe(201);
    expect(fresh.json()).toMatchObject({ type: "direct", peer: { id: user4.id, fullName: "زهرا محمدی" } });
  });

  it("creates the saved conversation once", async () => {
    const first = await user2.as("POST", "/v1/chat/me/saved-conversation");
    const second = await user2.as("POST", "/v1/chat/me/saved-conversation");
    expect([first.statusCode, second.statusCode]).toEqual([201, 200]);
    expect(first.json()).toMatchObject({ type: "saved", memberCount: 1, createdBy: user2.id });
    expect(second.json().id).toBe(first.json().id);
  });

  it.each([
    { name: "a channel made by a plain user", who: () => user1, body: () => ({ type: "channel", name: "اخبار", memberIds: [] }), status: 403, code: "FORBIDDEN" },
    { name: "a second group with a name already used", who: () => user1, body: () => ({ type: "group", name: "تیم آلبرز", memberIds: [] }), status: 409, code: "CONFLICT" },
    { name: "a direct conversation with oneself", who: () => user1, body: () => ({ type: "direct", userId: user1.id }), status: 400, code: "VALIDATION_FAILED" },
    { name: "a member of another organization", who: () => user1, body: () => ({ type: "group", name: "مختلط", memberIds: [zagrosUser.id] }), status: 400, code: "VALIDATION_FAILED" },
    { name: "an official group", who: () => admin, body: () => ({ type: "group", name: "رسمی", memberIds: [], isOfficial: true }), status: 400, code: "VALIDATION_FAILED" },
    { name: "a name over 80 characters", who: () => user1, body: () => ({ type: "group", name: "ن".repeat(81), memberIds: [] }), status: 400, code: "VALIDATION_FAILED" },
    { name: "an unknown type", who: () => user1, body: () => ({ type: "saved" }), status: 400, code: "VALIDATION_FAILED" },
  ])("refuses $name", async ({ who, body, status, code }) => {
    const response = await who().as("POST", "/v1/chat/conversations", body());
    expect(response.statusCode).toBe(status);
    expect(response.json().code).toBe(code);
  });
});

describe("editing, members, leaving and deleting", () => {
  it("renames a group and tells the members", async () => {
    const group = await newGroup(user1, "گروه نام", [user2.id]);
    const live = await liveSocket(app, ALBORZ, user2.session.accessToken);
    const response = await user1.as("PATCH", `/v1/chat/conversations/${group.id}`, { name: "گروه تازه", description: "دربارهٔ ما" });
    expect(response.json()).toMatchObject({ id: group.id, name: "گروه تازه", description: "دربارهٔ ما" });
    await live.next((frame) => frame.event === "conversationUpdated" && frame.data.name === "گروه تازه");
    live.socket.close();
  });

  it.each([
    { name: "a plain member renaming", who: () => user2, target: () => team, body: { name: "x" }, status: 403, code: "FORBIDDEN" },
    { name: "a direct conversation renamed", who: () => user1, target: () => direct12, body: { name: "x" }, status: 422, code: "UNPROCESSABLE" },
    { name: "an empty change", who: () => admin, target: () => team, body: {}, status: 400, code: "VALIDATION_FAILED" },
    { name: "a description over 280 characters", who: () => admin, target: () => team, body: { description: "د".repeat(281) }, status: 400, code: "VALIDATION_FAILED" },
    { name: "a plain user marking a channel official", who: () => user1, target: () => channel, body: { isOfficial: true }, status: 403, code: "FORBIDDEN" },
  ])("refuses $name", async ({ who, target, body, status, code }) => {
    const response = await who().as("PATCH", `/v1/chat/conversations/${target()}`, body);
    expect(response.statusCode).toBe(status);
    expect(response.json().code).toBe(code);
  });

  it("adds and removes members, refusing a second add and a plain member's changes", async () => {
    const group = await newGroup(user1, "گروه اعضا", [user2.id]);
    const url = `/v1/chat/conversations/${group.id}/members`;
    expect((await user1.as("POST", url, { userId: user3.id })).statusCode).toBe(204);
    expect((await user1.as("POST", url, { userId: user3.id })).json().code).toBe("CONFLICT");
    expect((await user2.as("POST", url, { userId: user4.id })).json().code).toBe("FORBIDDEN");
    expect(await memberIdsOf(user1, group.id)).toEqual([user1.id, user2.id, user3.id].sort());
    expect((await user1.as("DELETE", `${url}/${user2.id}`)).statusCode).toBe(204);
    expect((await user1.as("DELETE", `${url}/${user2.id}`)).json().code).toBe("NOT_FOUND");
    expect(await memberIdsOf(user1, group.id)).toEqual([user1.id, user3.id].sort());
    expect((await listOf(user2)).some((c) => c.id === group.id)).toBe(false);
  });

  it("lets a member leave and then treats the conversation as unknown to them", async () => {
    const group = await newGroup(user1, "گروه خروج", [user3.id]);
    expect((await user3.as("DELETE", `/v1/chat/conversations/${group.id}/membership`)).statusCode).toBe(204);
    expect((await user3.as("GET", `/v1/chat/conversations/${group.id}/messages`)).statusCode).toBe(404);
    expect(await memberIdsOf(user1, group.id)).toEqual([user1.id]);
  });

  it("deletes a conversation for everyone, refusing a plain member and the saved conversation", async () => {
    const group = await newGroup(user1, "گروه حذف", [user2.id]);
    const live = await liveSocket(app, ALBORZ, user2.session.accessToken);
    expect((await user2.as("DELETE", `/v1/chat/conversations/${group.id}`)).json().code).toBe("FORBIDDEN");
    expect((await user1.as("DELETE", `/v1/chat/conversations/${group.id}`)).statusCode).toBe(204);
    await live.next((frame) => frame.event === "conversationDeleted" && frame.data.id === group.id);
    expect((await listOf(user2)).some((c) => c.id === group.id)).toBe(false);
    const saved = (await user1.as("POST", "/v1/chat/me/saved-conversation")).json();
    expect((await user1.as("DELETE", `/v1/chat/conversations/${saved.id}`)).json().code).toBe("FORBIDDEN");
    live.socket.close();
  });

  it("stores a picture, serves it and removes it", async () => {
    const group = await newGroup(user1, "گروه تصویر", []);
    const png = Buffer.from("89504e470d0a1a0a", "hex");
    const upload = (type: string, bytes: Buffer) => {
      const boundary = "----braxo";
      const payload = Buffer.concat([
        Buffer.from(`--${boundary}\r\ncontent-disposition: form-data; name="file"; filename="a"\r\ncontent-type: ${type}\r\n\r\n`),
        bytes,
        Buffer.from(`\r\n--${boundary}--\r\n`),
      ]);
      return app.inject({
        method: "PUT",
        url: `/v1/chat/conversations/${group.id}/avatar`,
        headers: { ...hostHeader(ALBORZ), authorization: `Bearer ${user1.session.accessToken}`, "content-type": `multipart/form-data; boundary=${boundary}` },
        payload,
      });
    };
    expect((await upload("application/pdf", png)).json().code).toBe("VALIDATION_FAILED");
    const stored = await upload("image/png", png);
    expect(stored.statusCode).toBe(200);
    const { avatarUrl } = stored.json();
    const served = await app.inject({ method: "GET", url: new URL(avatarUrl).pathname, headers: hostHeader(ALBORZ) });
    expect([served.headers["content-type"], served.rawPayload.equals(png)]).toEqual(["image/png", true]);
    expect((await user1.as("DELETE", `/v1/chat/conversations/${group.id}/avatar`)).statusCode).toBe(204);
    expect((await listOf(user1)).find((c) => c.id === group.id)).toMatchObject({ avatarUrl: null });
  });
});

describe("membership state", () => {
  it.each([
    { name: "archives", body: { isArchived: true }, expected: { isArchived: true } },
    { name: "mutes for a while", body: { mutedUntil: "2030-01-01T00:00:00.000Z" }, expected: { mutedUntil: "2030-01-01T00:00:00.000Z", notificationLevel: "all" } },
    { name: "mutes for good", body: { mutedUntil: null, notificationLevel: "none" }, expected: { mutedUntil: null, notificationLevel: "none" } },
    { name: "turns notifications back on", body: { mutedUntil: null, notificationLevel: "all" }, expected: { mutedUntil: null, notificationLevel: "all" } },
  ])("$name and answers the membership", async ({ body, expected }) => {
    const response = await user4.as("PATCH", `/v1/chat/conversations/${team}/state`, body);
    expect(response.statusCode).toBe(200);
    expect(response.json()).toMatchObject(expected);
  });

  it.each([
    { name: "two changes at once", body: { isArchived: true, mutedUntil: null } },
    { name: "a mute time that is not a timestamp", body: { mutedUntil: "tomorrow" } },
    { name: "an unknown level", body: { mutedUntil: null, notificationLevel: "loud" } },
  ])("refuses $name", async ({ body }) => {
    const response = await user4.as("PATCH", `/v1/chat/conversations/${team}/state`, body);
    expect(response.statusCode).toBe(400);
    expect(response.json().code).toBe("VALIDATION_FAILED");
  });
});

describe("forwarding and search", () => {
  it("copies messages in their order with their origin and tells the target's members", async () => {
    const group = await newGroup(user1, "گروه هدایت", [user2.id]);
    const sources = [];
    for (const content of ["<p>یکم</p>", "<p>دوم</p>"]) {
      sources.push((await user2.as("POST", `/v1/chat/conversations/${team}/messages`, { content })).json().id);
    }
    const live = await liveSocket(app, ALBORZ, user2.session.accessToken);
    const response = await user1.as("POST", `/v1/chat/conversations/${group.id}/forwarded-messages`, { sourceIds: [...sources].reverse() });
    expect(response.statusCode).toBe(201);
    const { items } = response.json();
    expect(items.map((m: { content: string; senderId: string; conversationId: string; forwardedFrom: object }) => [m.content, m.senderId, m.conversationId, m.forwardedFrom])).toEqual([
      ["<p>یکم</p>", user1.id, group.id, { name: "تیم آلبرز", user: { id: user2.id, fullName: "مریم حسینی" } }],
      ["<p>دوم</p>", user1.id, group.id, { name: "تیم آلبرز", user: { id: user2.id, fullName: "مریم حسینی" } }],
    ]);
    await live.next((frame) => frame.event === "newMessage" && frame.data.id === items[1].id);
    // A forward of a forward keeps the first origin.
    const again = (await user1.as("POST", `/v1/chat/conversations/${direct12}/forwarded-messages`, { sourceIds: [items[0].id] })).json();
    expect(again.items[0].forwardedFrom).toEqual({ name: "تیم آلبرز", user: { id: user2.id, fullName: "مریم حسینی" } });
    live.socket.close();
  });

  it.each([
    { name: "a message of a conversation the person is not in", who: () => user3, target: () => team, source: () => direct12, code: "NOT_FOUND" },
    { name: "a channel the person may not write in", who: () => user1, target: () => channel, source: () => team, code: "FORBIDDEN" },
  ])("refuses forwarding $name", async ({ who, target, source, code }) => {
    const last = (await user1.as("GET", `/v1/chat/conversations/${source()}/messages?limit=1`)).json().items[0].id;
    const response = await who().as("POST", `/v1/chat/conversations/${target()}/forwarded-messages`, { sourceIds: [last] });
    expect(response.json().code).toBe(code);
  });

  it("finds messages by their visible text, newest first, page by page", async () => {
    const group = await newGroup(user1, "گروه جستجو", []);
    for (const content of ["<p>گزارش <strong>فروش</strong></p>", "<p>strong چیز دیگر</p>", "<p>گزارش مالی</p>", "<p>گزارش نهایی</p>"]) {
      await user1.as("POST", `/v1/chat/conversations/${group.id}/messages`, { content });
    }
    const search = (query: string) => user1.as("GET", `/v1/chat/search?conversationId=${group.id}&${query}`);
    const first = (await search("q=%DA%AF%D8%B2%D8%A7%D8%B1%D8%B4&limit=2")).json();
    expect(first.items.map((m: { content: string }) => m.content)).toEqual(["<p>گزارش نهایی</p>", "<p>گزارش مالی</p>"]);
    expect(first.pageInfo.hasMore).toBe(true);
    const rest = (await search(`q=%DA%AF%D8%B2%D8%A7%D8%B1%D8%B4&limit=2&cursor=${first.pageInfo.nextCursor}`)).json();
    expect(rest.items.map((m: { content: string }) => m.content)).toEqual(["<p>گزارش <strong>فروش</strong></p>"]);
    expect(rest.pageInfo).toEqual({ nextCursor: null, hasMore: false });
    // Tag names are markup, not text: only the message that says "strong" matches.
    expect((await search("q=STRONG")).json().items.map((m: { content: string }) => m.content)).toEqual(["<p>strong چیز دیگر</p>"]);
    expect((await user3.as("GET", `/v1/chat/search?conversationId=${group.id}&q=x`)).statusCode).toBe(404);
  });
});
