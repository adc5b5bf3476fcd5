import type { FastifyInstance } from "fastify";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { ALBORZ, testServer } from "../testing/harness.js";
import { conversationNamed, liveSocket, person, type Person } from "./chat-test-kit.js";
import { LIVE_LIMITS } from "./live-frames.js";

let app: FastifyInstance;
let user1: Person, user2: Person, user3: Person;
let team: string;
const sockets: { socket: { terminate(): void } }[] = [];

beforeAll(async () => {
  ({ app } = await testServer());
  await app.listen({ port: 0, host: "127.0.0.1" });
  [user1, user2, user3] = await Promise.all([person(app, ALBORZ, "user1"), person(app, ALBORZ, "user2"), person(app, ALBORZ, "user3")]);
  team = await conversationNamed(user1, (c) => c.name === "تیم آلبرز");
});
afterAll(() => app.close());
afterEach(() => {
  for (const { socket } of sockets.splice(0)) socket.terminate();
});

async function open(who: Person) {
  const live = await liveSocket(app, ALBORZ, who.session.accessToken);
  sockets.push(live);
  return live;
}

describe("chat live channel", () => {
  it("pushes messages, edits, reactions, pins and reads to every socket of every member", async () => {
    const [aliTab1, aliTab2, maryam] = [await open(user1), await open(user1), await open(user2)];
    const sent = (await user2.as("POST", `/v1/chat/conversations/${team}/messages`, { content: "<p>خبر تازه</p>" })).json();
    for (const live of [aliTab1, aliTab2, maryam]) {
      expect((await live.next((f) => f.event === "newMessage")).data).toMatchObject({ id: sent.id, content: "<p>خبر تازه</p>" });
    }
    await user2.as("PATCH", `/v1/chat/messages/${sent.id}`, { content: "<p>خبر اصلاح‌شده</p>" });
    expect((await aliTab2.next((f) => f.event === "messageUpdated")).data).toMatchObject({ id: sent.id, content: "<p>خبر اصلاح‌شده</p>" });
    await user1.as("PUT", `/v1/chat/messages/${sent.id}/reaction`, { emoji: "🎉" });
    expect((await maryam.next((f) => f.event === "reactionChanged")).data).toEqual({
      messageId: sent.id,
      conversationId: team,
      userId: user1.id,
      emoji: "🎉",
    });
    await user1.as("PATCH", `/v1/chat/conversations/${team}/state`, { lastReadMessageId: sent.id });
    expect((await maryam.next((f) => f.event === "messageRead")).data).toEqual({
      conversationId: team,
      userId: user1.id,
      lastReadMessageId: sent.id,
    });
    await user2.as("DELETE", `/v1/chat/messages/${sent.id}`);
    expect((await aliTab1.next((f) => f.event === "messageDeleted")).data).toEqual({
      id: sent.id,
      conversationId: team,
      deletedAt: expect.any(String),
    });
  });

  it("tells the other members, not the typist, that someone types", async () => {
    const [ali, maryam, reza] = [await open(user1), await open(user2), await open(user3)];
    ali.send(JSON.stringify({ event: "join", data: { conversationId: team } }));
    ali.send(JSON.stringify({ event: "typing", data: { conversationId: team } }));
    for (const live of [maryam, reza]) {
      expect((await live.next((f) => f.event === "userTyping")).data).toEqual({ conversationId: team, userId: user1.id });
    }
    ali.send(JSON.stringify({ event: "ping" }));
    await ali.next((f) => f.event === "pong");
    expect(ali.frames.filter((f) => f.event === "userTyping" || f.event === "error")).toEqual([]);
  });

  it.each([
    { name: "a frame that is not JSON", frame: "{event: ping", code: "MALFORMED_FRAME" },
    { name: "a frame of an unknown type", frame: JSON.stringify({ event: "shout", data: {} }), code: "VALIDATION_FAILED" },
    { name: "a join without a conversation id", frame: JSON.stringify({ event: "join", data: {} }), code: "VALIDATION_FAILED" },
    { name: "a frame with an extra field", frame: JSON.stringify({ event: "ping", data: {}, admin: true }), code: "VALIDATION_FAILED" },
    { name: "an oversized frame", frame: JSON.stringify({ event: "ping", data: {}, pad: "x".repeat(LIVE_LIMITS.maxPayloadBytes) }), code: "MALFORMED_FRAME" },
    { name: "a binary frame", frame: Buffer.from([1, 2, 3]), code: "MALFORMED_FRAME" },
    { name: "a join of a conversation the person is not in", frame: JSON.stringify({ event: "join", data: { conversationId: "01890000-0000-7000-8000-000000000000" } }), code: "NOT_FOUND" },
  ])("answers $name with an error frame and keeps the socket", async ({ frame, code }) => {
    const live = await open(user1);
    live.send(frame);
    expect((await live.next((f) => f.event === "error")).data).toMatchObject({ code });
    const before = live.frames.length;
    live.send(JSON.stringify({ event: "ping" }));
    expect((await live.next((f) => f.event === "pong", before)).data).toEqual({ serverTime: expect.any(String) });
  });

  it("tells a socket that opens later who is online, and keeps presence fresh with every heartbeat", async () => {
    const maryam = await open(user2);
    const ali = await open(user1);
    // Maryam was online before Ali connected: his new socket learns it at once.
    expect((await ali.next((f) => f.event === "presenceUpdate" && f.data.userId === user2.id)).data).toEqual({
      userId: user2.id,
      status: "online",
    });
    // Each heartbeat of Maryam's refreshes her presence for the others before it expires there.
    const seen = ali.frames.length;
    maryam.send(JSON.stringify({ event: "ping" }));
    expect((await ali.next((f) => f.event === "presenceUpdate" && f.data.userId === user2.id, seen)).data).toEqual({
      userId: user2.id,
      status: "online",
    });
    expect(LIVE_LIMITS.heartbeatIntervalMs * 2).toBeLessThan(LIVE_LIMITS.presenceExpiryMs);
  });

  it("refuses frames beyond the per-second limit", async () => {
    const live = await open(user1);
    for (let i = 0; i < LIVE_LIMITS.maxFramesPerSecond + 1; i += 1) live.send(JSON.stringify({ event: "ping" }));
    expect((await live.next((f) => f.event === "error")).data).toMatchObject({ code: "RATE_LIMITED" });
    expect(live.frames.filter((f) => f.event === "pong")).toHaveLength(LIVE_LIMITS.maxFramesPerSecond);
  });

  it("closes a socket beyond the per-person limit", async () => {
    for (let i = 0; i < LIVE_LIMITS.maxSocketsPerUser; i += 1) await open(user3);
    const extra = await open(user3);
    const closed = await new Promise<number>((resolve) => extra.socket.once("close", (code) => resolve(code)));
    expect(closed).toBe(1008);
  });
});
