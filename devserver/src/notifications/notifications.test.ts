import type { AddressInfo } from "node:net";
import type { FastifyInstance } from "fastify";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { WebSocket } from "ws";
import { conversationNamed, person, type Person } from "../chat/chat-test-kit.js";
import { ALBORZ, expectedProblem, testServer } from "../testing/harness.js";

let app: FastifyInstance;
let user1: Person, user2: Person, user3: Person;
let team: string;
const open: WebSocket[] = [];

beforeAll(async () => {
  ({ app } = await testServer());
  await app.listen({ port: 0, host: "127.0.0.1" });
  [user1, user2, user3] = await Promise.all([person(app, ALBORZ, "user1"), person(app, ALBORZ, "user2"), person(app, ALBORZ, "user3")]);
  team = await conversationNamed(user1, (c) => c.name === "تیم آلبرز");
});
afterAll(() => app.close());
afterEach(() => {
  for (const socket of open.splice(0)) socket.terminate();
});

type Frame = Record<string, unknown> & { type: string };

/** A notification stream of one person, collecting frames and its close. */
async function stream(who: Person, channel = "desktop-stream") {
  const { port } = app.server.address() as AddressInfo;
  const socket = new WebSocket(
    `ws://127.0.0.1:${port}/v1/notifications/ws?channel=${channel}`,
    ["braxo.notifications.v1", `braxo.token.${who.session.accessToken}`],
    { headers: { host: ALBORZ } },
  );
  open.push(socket);
  const frames: Frame[] = [];
  const waiters: (() => void)[] = [];
  let closed: { code: number; reason: string } | null = null;
  const wake = () => waiters.splice(0).forEach((w) => w());
  socket.on("message", (data) => {
    frames.push(JSON.parse(data.toString()));
    wake();
  });
  socket.on("close", (code, reason) => {
    closed = { code, reason: reason.toString() };
    wake();
  });
  const until = async <T>(check: () => T | null | undefined | false): Promise<T> => {
    for (;;) {
      const value = check();
      if (value) return value;
      await new Promise<void>((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`gave up; frames ${JSON.stringify(frames)}`)), 2000);
        waiters.push(() => {
          clearTimeout(timer);
          resolve();
        });
      });
    }
  };
  const hello = await until(() => frames.find((f) => f.type === "hello"));
  return {
    hello,
    frames,
    send: (frame: unknown) => socket.send(typeof frame === "string" ? frame : JSON.stringify(frame)),
    next: (type: string, from = 0) => until(() => frames.slice(from).find((f) => f.type === type)),
    closed: () => until(() => closed),
  };
}

const post = (who: Person, content: string) =>
  who.as("POST", `/v1/chat/conversations/${team}/messages`, { content }).then((r) => r.json() as { id: string });

describe("notification stream", () => {
  it("greets with the person's cursors, replays from the resume cursor, then pushes live", async () => {
    const first = await stream(user2);
    first.send({ schemaVersion: 1, type: "resume", cursor: first.hello.currentCursor });
    const before = first.frames.length;
    const sent = await post(user1, "<p>سلام <b>همه</b> &amp; خوش آمدید</p>");
    const live = await first.next("event", before);
    expect(live.event).toMatchObject({
      kind: "chat.message.received",
      target: { type: "chat-conversation", conversationId: team },
      preview: { level: "sender-and-preview", organizationName: "آلبرز", senderName: "علی رضایی", excerpt: "سلام همه & خوش آمدید", senderId: user1.id },
    });
    expect(live.event).not.toHaveProperty("alertId");

    const later = await stream(user2);
    expect(later.hello).toEqual({ schemaVersion: 1, type: "hello", currentCursor: live.cursor, oldestRetainedCursor: expect.any(String) });
    later.send({ schemaVersion: 1, type: "resume", cursor: String(BigInt(live.cursor as string) - 1n) });
    expect((await later.next("event")).cursor).toBe(live.cursor);
    expect(sent.id).toBeTruthy();
  });

  it("tells nobody about their own message", async () => {
    const own = await stream(user1);
    own.send({ schemaVersion: 1, type: "resume", cursor: own.hello.currentCursor });
    await post(user1, "<p>یادداشت خودم</p>");
    const pong = (own.send({ schemaVersion: 1, type: "ping", nonce: "browser-1" }), await own.next("pong"));
    expect(pong).toEqual({ schemaVersion: 1, type: "pong", nonce: "browser-1" });
    expect(own.frames.filter((f) => f.type === "event")).toEqual([]);
  });

  it("records acknowledgements and asks a client ahead of the log to resync", async () => {
    const s = await stream(user3);
    s.send({ schemaVersion: 1, type: "resume", cursor: "99999999999999999999999" });
    await s.next("resync-required");
    s.send({ schemaVersion: 1, type: "resume", cursor: s.hello.currentCursor });
    await post(user1, "<p>برای تأیید</p>");
    const event = await s.next("event");
    s.send({ schemaVersion: 1, type: "ack", cursor: event.cursor });
    s.send({ schemaVersion: 1, type: "ping", nonce: "browser-2" });
    await s.next("pong");
    expect(app.notificationFeed.acknowledged(app.devserver.organizations.find(ALBORZ)!.id, user3.id)).toContain(event.cursor);
  });

  it("leaves out events the person switched off for the stream's channel, live and on replay", async () => {
    const off = [{ eventKind: "chat.message.received", channelId: "desktop-stream", enabled: false }];
    expect((await user3.as("PUT", "/v1/notifications/me/preferences", { overrides: off })).statusCode).toBe(200);
    const desktop = await stream(user3);
    const browser = await stream(user3, "browser-stream");
    for (const s of [desktop, browser]) s.send({ schemaVersion: 1, type: "resume", cursor: s.hello.currentCursor });
    await post(user1, "<p>فقط برای مرورگر</p>");
    const delivered = await browser.next("event");
    desktop.send({ schemaVersion: 1, type: "ping", nonce: "after-post" });
    await desktop.next("pong");
    expect(desktop.frames.filter((f) => f.type === "event")).toEqual([]);

    const replay = await stream(user3);
    replay.send({ schemaVersion: 1, type: "resume", cursor: desktop.hello.currentCursor });
    replay.send({ schemaVersion: 1, type: "ping", nonce: "after-replay" });
    await replay.next("pong");
    expect(replay.frames.filter((f) => f.type === "event")).toEqual([]);
    expect(delivered.event).toMatchObject({ kind: "chat.message.received" });
    await user3.as("PUT", "/v1/notifications/me/preferences", { overrides: [] });
  });

  it.each([
    ["not JSON", "{"],
    ["an unknown type", { schemaVersion: 1, type: "hello" }],
    ["an extra key", { schemaVersion: 1, type: "ack", cursor: "1", extra: true }],
    ["a cursor with a leading zero", { schemaVersion: 1, type: "resume", cursor: "01" }],
    ["a control character in a nonce", { schemaVersion: 1, type: "ping", nonce: "a\u0001" }],
    ["another schema version", { schemaVersion: 2, type: "ack", cursor: "1" }],
  ])("closes with 4002 on a frame with %s", async (_name, frame) => {
    const s = await stream(user3);
    s.send(frame);
    expect(await s.closed()).toEqual({ code: 4002, reason: "Malformed notification stream frame" });
  });
});

describe("alerts", () => {
  it("makes an alert for a mention, counts it, and tells the streams when it is read", async () => {
    const s = await stream(user2);
    s.send({ schemaVersion: 1, type: "resume", cursor: s.hello.currentCursor });
    const unreadBefore = (await user2.as("GET", "/v1/notifications/me/summary")).json().unreadAlerts as number;
    await post(user1, `<p><span data-type="mention" data-id="${user2.id}" data-label="مریم">@مریم</span> لطفاً ببین</p>`);
    const mention = await s.next("event");
    const event = mention.event as { alertId: string; kind: string; target: unknown; actions: unknown[] };
    expect(event.kind).toBe("chat.message.mentioned");
    expect(event.actions).toContainEqual({ type: "mark-read", target: event.target, alertId: event.alertId });

    expect((await user2.as("GET", "/v1/notifications/me/summary")).json()).toEqual({ unreadAlerts: unreadBefore + 1 });
    const list = (await user2.as("GET", "/v1/notifications/me/alerts?limit=50")).json();
    expect(list.items[0]).toEqual({
      id: event.alertId,
      kind: "chat.message.mentioned",
      target: event.target,
      presentation: { title: "Chat mention", senderName: "علی رضایی", excerpt: "@مریم لطفاً ببین" },
      readAt: null,
      createdAt: expect.any(String),
    });
    expect(list.pageInfo).toEqual({ nextCursor: null, hasMore: false });

    const read = await user2.as("PATCH", `/v1/notifications/me/alerts/${event.alertId}`, { read: true });
    expect(read.json()).toMatchObject({ id: event.alertId, readAt: expect.any(String) });
    expect(await s.next("alert-read")).toEqual({ schemaVersion: 1, type: "alert-read", cursor: expect.any(String), alertIds: [event.alertId] });
    expect((await user2.as("GET", "/v1/notifications/me/summary")).json()).toEqual({ unreadAlerts: unreadBefore });
  });

  it("marks every alert read at once", async () => {
    await post(user1, `<p><span data-type="mention" data-id="${user3.id}" data-label="رضا">@رضا</span></p>`);
    expect((await user3.as("GET", "/v1/notifications/me/summary")).json().unreadAlerts).toBeGreaterThan(0);
    expect((await user3.as("PATCH", "/v1/notifications/me/alerts", { read: true })).statusCode).toBe(204);
    expect((await user3.as("GET", "/v1/notifications/me/summary")).json()).toEqual({ unreadAlerts: 0 });
  });

  it.each([
    ["an unknown alert", "/v1/notifications/me/alerts/0190f4a8-7b2c-7d3e-8f10-123456789abc", { read: true }, 404, "NOT_FOUND", "Not found", { detail: "No such alert." }],
    ["a body without read true", "/v1/notifications/me/alerts", { read: false }, 400, "VALIDATION_FAILED", "Validation failed", { detail: expect.any(String), errors: expect.any(Array) }],
  ])("refuses %s", async (_name, url, body, status, code, title, fields) => {
    const response = await user2.as("PATCH", url, body);
    expect(response.statusCode).toBe(status);
    expect(response.json()).toEqual(expectedProblem(code, status, title, { instance: url, ...fields }));
  });

  it("needs a signed-in person", async () => {
    const response = await app.inject({ method: "GET", url: "/v1/notifications/me/summary", headers: { host: `${ALBORZ}:8787` } });
    expect(response.statusCode).toBe(401);
  });
});
