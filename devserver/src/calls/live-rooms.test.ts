import type { FastifyInstance } from "fastify";
import { TokenVerifier } from "livekit-server-sdk";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { conversationNamed, liveSocket, person, type Person } from "../chat/chat-test-kit.js";
import type { FakeClock } from "../testing/fake-clock.js";
import { ALBORZ, testServer, ZAGROS } from "../testing/harness.js";
import { LIVEKIT_DEV_MODE_API_KEY, LIVEKIT_DEV_MODE_API_SECRET } from "./media-server.js";

let app: FastifyInstance;
let clock: FakeClock;
let admin: Person, ali: Person, maryam: Person, outsider: Person;
let aliMaryam: string, team: string, announcements: string;
const sockets: { socket: { terminate(): void } }[] = [];
const inRooms: { who: Person; liveRoomId: string }[] = [];

beforeAll(async () => {
  ({ app, clock } = await testServer());
  await app.listen({ port: 0, host: "127.0.0.1" });
  [admin, ali, maryam, outsider] = await Promise.all([
    person(app, ALBORZ, "admin"),
    person(app, ALBORZ, "user1"),
    person(app, ALBORZ, "user2"),
    person(app, ZAGROS, "user1"),
  ]);
  aliMaryam = await conversationNamed(ali, (c) => c.type === "direct" && c.peer?.id === maryam.id);
  team = await conversationNamed(ali, (c) => c.name === "تیم آلبرز");
  announcements = await conversationNamed(ali, (c) => c.type === "channel");
});
afterAll(() => app.close());
afterEach(async () => {
  for (const { who, liveRoomId } of inRooms.splice(0)) await who.as("DELETE", `/v1/chat/live-rooms/${liveRoomId}/participants/me`);
  for (const { socket } of sockets.splice(0)) socket.terminate();
});

async function open(who: Person) {
  const live = await liveSocket(app, ALBORZ, who.session.accessToken);
  sockets.push(live);
  return live;
}

async function call(who: Person, conversationId: string) {
  const response = await who.as("POST", `/v1/chat/conversations/${conversationId}/live-room`);
  expect(response.statusCode).toBe(200);
  const grant = response.json() as { liveRoom: { id: string; participantIds: string[]; startedBy: string }; credential: string; mediaUrl: string };
  inRooms.push({ who, liveRoomId: grant.liveRoom.id });
  return grant;
}

describe("live rooms", () => {
  it("starts a room with a media grant for the caller and rings the callee", async () => {
    const [aliLive, maryamLive] = [await open(ali), await open(maryam)];
    const grant = await call(ali, aliMaryam);

    expect(grant.liveRoom).toMatchObject({ conversationId: aliMaryam, startedBy: ali.id, participantIds: [ali.id], endedAt: null });
    expect(grant.mediaUrl).toBe("ws://127.0.0.1:7880");
    const claims = await new TokenVerifier(LIVEKIT_DEV_MODE_API_KEY, LIVEKIT_DEV_MODE_API_SECRET).verify(grant.credential);
    expect(claims.sub).toBe(ali.id);
    expect(claims.video).toMatchObject({ room: grant.liveRoom.id, roomJoin: true, canPublish: true, canPublishData: true, canUpdateOwnMetadata: true });

    const liveRoomId = grant.liveRoom.id;
    expect((await maryamLive.next((f) => f.event === "liveRoomStarted")).data).toEqual({ conversationId: aliMaryam, liveRoom: grant.liveRoom });
    expect((await maryamLive.next((f) => f.event === "ringStarted")).data).toEqual({
      liveRoomId,
      conversationId: aliMaryam,
      fromUserId: ali.id,
      expiresAt: new Date(clock.now() + 30_000).toISOString(),
    });
    expect((await aliLive.next((f) => f.event === "ringProgress")).data).toEqual({ liveRoomId, userId: maryam.id, state: "ringing" });
    expect(aliLive.frames.some((f) => f.event === "ringStarted")).toBe(false);
  });

  it("answering joins the room, stops the ring on every device and tells the caller", async () => {
    const [aliLive, maryamPhone, maryamDesk] = [await open(ali), await open(maryam), await open(maryam)];
    const { liveRoom } = await call(ali, aliMaryam);
    const answered = await call(maryam, aliMaryam);

    expect(answered.liveRoom.id).toBe(liveRoom.id);
    expect(answered.liveRoom.participantIds).toEqual([ali.id, maryam.id]);
    for (const live of [maryamPhone, maryamDesk]) {
      expect((await live.next((f) => f.event === "ringCancelled")).data).toEqual({ liveRoomId: liveRoom.id, reason: "answered" });
    }
    expect((await aliLive.next((f) => f.event === "ringProgress" && f.data.state === "answered")).data).toEqual({
      liveRoomId: liveRoom.id,
      userId: maryam.id,
      state: "answered",
    });
    expect((await aliLive.next((f) => f.event === "liveRoomParticipantJoined")).data).toEqual({
      liveRoomId: liveRoom.id,
      conversationId: aliMaryam,
      userId: maryam.id,
    });
    expect((await ali.as("GET", `/v1/chat/conversations/${aliMaryam}/live-room`)).json()).toMatchObject({
      id: liveRoom.id,
      participantIds: [ali.id, maryam.id],
    });
  });

  it("in a group the last one out ends the room; the conversation then has none", async () => {
    const maryamLive = await open(maryam);
    const { liveRoom } = await call(ali, team);
    await call(maryam, team);

    expect((await ali.as("DELETE", `/v1/chat/live-rooms/${liveRoom.id}/participants/me`)).statusCode).toBe(204);
    expect((await maryamLive.next((f) => f.event === "liveRoomParticipantLeft")).data).toEqual({
      liveRoomId: liveRoom.id,
      conversationId: team,
      userId: ali.id,
    });
    expect(maryamLive.frames.some((f) => f.event === "liveRoomEnded")).toBe(false);
    expect((await maryam.as("DELETE", `/v1/chat/live-rooms/${liveRoom.id}/participants/me`)).statusCode).toBe(204);
    expect((await maryamLive.next((f) => f.event === "liveRoomEnded")).data).toEqual({
      conversationId: team,
      liveRoomId: liveRoom.id,
      endedAt: new Date(clock.now()).toISOString(),
    });
    const none = await ali.as("GET", `/v1/chat/conversations/${team}/live-room`);
    expect([none.statusCode, none.body]).toEqual([204, ""]);
    // A leave after the end is not found: the room is gone.
    expect((await ali.as("DELETE", `/v1/chat/live-rooms/${liveRoom.id}/participants/me`)).statusCode).toBe(404);
  });

  it("a direct call ends as soon as one of the two hangs up", async () => {
    const aliLive = await open(ali);
    const { liveRoom } = await call(ali, aliMaryam);
    await call(maryam, aliMaryam);
    await maryam.as("DELETE", `/v1/chat/live-rooms/${liveRoom.id}/participants/me`);
    expect((await aliLive.next((f) => f.event === "liveRoomEnded")).data).toMatchObject({ liveRoomId: liveRoom.id });
  });

  it.each([
    {
      name: "declined by the callee",
      end: (liveRoomId: string) => maryam.as("DELETE", `/v1/chat/live-rooms/${liveRoomId}/rings/me`),
      reason: "declined",
      progress: "declined",
    },
    {
      name: "run out after thirty seconds",
      end: (liveRoomId: string) => {
        clock.advanceSeconds(30);
        return ali.as("GET", `/v1/chat/conversations/${aliMaryam}/live-room`).then(() => liveRoomId);
      },
      reason: "expired",
      progress: "missed",
    },
  ])("a ring $name ends with ringCancelled $reason and progress $progress", async ({ end, reason, progress }) => {
    const [aliLive, maryamLive] = [await open(ali), await open(maryam)];
    const { liveRoom } = await call(ali, aliMaryam);
    await end(liveRoom.id);
    expect((await maryamLive.next((f) => f.event === "ringCancelled")).data).toEqual({ liveRoomId: liveRoom.id, reason });
    expect((await aliLive.next((f) => f.event === "ringProgress" && f.data.state !== "ringing")).data).toEqual({
      liveRoomId: liveRoom.id,
      userId: maryam.id,
      state: progress,
    });
  });

  it.each([
    { name: "answered", end: () => call(maryam, aliMaryam) },
    { name: "declined", end: (liveRoomId: string) => maryam.as("DELETE", `/v1/chat/live-rooms/${liveRoomId}/rings/me`) },
    { name: "cancelled by the caller", end: (liveRoomId: string) => ali.as("DELETE", `/v1/chat/live-rooms/${liveRoomId}/participants/me`) },
  ])("a ring is a notification to the callee with answer and decline, taken back when $name", async ({ end }) => {
    const notify = vi.spyOn(app.notificationFeed, "notify");
    const removeEvents = vi.spyOn(app.notificationFeed, "removeEvents");
    try {
      const { liveRoom } = await call(ali, aliMaryam);
      expect(notify).toHaveBeenCalledTimes(1);
      const [organizationId, userId, event] = notify.mock.calls[0]!;
      expect([organizationId, userId]).toEqual([ALBORZ, maryam.id]);
      const target = { type: "call-room", roomId: liveRoom.id, conversationId: aliMaryam };
      expect(event).toMatchObject({
        kind: "chat.call.rang",
        expiresAt: new Date(clock.now() + 30_000).toISOString(),
        target,
        preview: { level: "sender-only", senderName: "علی رضایی", senderId: ali.id },
        actions: [
          { type: "answer-ring", target, eventId: event.eventId },
          { type: "decline-ring", target, eventId: event.eventId },
        ],
      });
      expect(removeEvents).not.toHaveBeenCalled();
      await end(liveRoom.id);
      expect(removeEvents.mock.calls).toEqual([[ALBORZ, maryam.id, [event.eventId]]]);
    } finally {
      notify.mockRestore();
      removeEvents.mockRestore();
    }
  });

  it("a caller who hangs up before an answer cancels the ring", async () => {
    const maryamLive = await open(maryam);
    const { liveRoom } = await call(ali, aliMaryam);
    await ali.as("DELETE", `/v1/chat/live-rooms/${liveRoom.id}/participants/me`);
    expect((await maryamLive.next((f) => f.event === "ringCancelled")).data).toEqual({ liveRoomId: liveRoom.id, reason: "cancelled" });
    await maryamLive.next((f) => f.event === "liveRoomEnded");
  });

  it("joining again from another device supersedes the first device's call", async () => {
    const aliLive = await open(ali);
    const first = await call(ali, team);
    const second = await call(ali, team);
    expect(second.liveRoom.id).toBe(first.liveRoom.id);
    expect(second.liveRoom.participantIds).toEqual([ali.id]);
    expect((await aliLive.next((f) => f.event === "liveRoomSuperseded")).data).toEqual({ liveRoomId: first.liveRoom.id });
  });

  it("an admin of the conversation may lower only the hands of people in the call", async () => {
    const { liveRoom } = await call(ali, team);
    await call(maryam, team);
    const lower = (who: Person, body: unknown) => who.as("POST", `/v1/chat/live-rooms/${liveRoom.id}/hands/lower`, body);

    expect((await lower(maryam, { userId: ali.id })).json()).toMatchObject({
      code: "FORBIDDEN",
      detail: "Only the conversation's admins lower other people's hands.",
    });
    // The team's admin is a member of the conversation but not in the call.
    expect((await lower(admin, { userId: admin.id })).json()).toMatchObject({ code: "NOT_FOUND", detail: "That person is not in this call." });
    expect((await lower(admin, { userId: "nobody" })).statusCode).toBe(400);
  });

  it.each([
    { name: "a channel cannot hold a call", request: () => ali.as("POST", `/v1/chat/conversations/${announcements}/live-room`), status: 422 },
    { name: "another organization's person finds no conversation", request: () => outsider.as("POST", `/v1/chat/conversations/${aliMaryam}/live-room`), status: 404 },
    { name: "someone outside the conversation finds no room", request: () => admin.as("GET", `/v1/chat/conversations/${aliMaryam}/live-room`), status: 404 },
    { name: "an unknown room cannot be left", request: () => ali.as("DELETE", "/v1/chat/live-rooms/0191c1f2-7a3b-7c4d-8e5f-a6b7c8d9e0f1/participants/me"), status: 404 },
    { name: "a room id must be a UUID", request: () => ali.as("DELETE", "/v1/chat/live-rooms/x'--/rings/me"), status: 400 },
    { name: "without a token nothing is answered", request: () => app.inject({ method: "POST", url: `/v1/chat/conversations/${aliMaryam}/live-room`, headers: { host: `${ALBORZ}:8787` } }), status: 401 },
  ])("$name", async ({ request, status }) => {
    expect((await request()).statusCode).toBe(status);
  });
});

describe("call records in the conversation", () => {
  const leave = (who: Person, liveRoomId: string) => who.as("DELETE", `/v1/chat/live-rooms/${liveRoomId}/participants/me`);

  it.each([
    {
      name: "an answered call that lasted 95 seconds",
      run: async (liveRoomId: string) => {
        await call(maryam, aliMaryam);
        clock.advanceSeconds(95);
        await leave(maryam, liveRoomId);
      },
      record: { kind: "callEnded", systemPayload: { durationSeconds: 95, participantIds: [] as string[] } },
    },
    {
      name: "a declined call",
      run: async (liveRoomId: string) => {
        await maryam.as("DELETE", `/v1/chat/live-rooms/${liveRoomId}/rings/me`);
        await leave(ali, liveRoomId);
      },
      record: { kind: "callDeclined", systemPayload: null },
    },
    {
      name: "a call nobody answered",
      run: (liveRoomId: string) => leave(ali, liveRoomId),
      record: { kind: "callMissed", systemPayload: null },
    },
  ])("writes $name into the conversation and sends it live", async ({ run, record }) => {
    const maryamLive = await open(maryam);
    const { liveRoom } = await call(ali, aliMaryam);
    await run(liveRoom.id);
    const expected = record.kind === "callEnded" ? { ...record, systemPayload: { ...record.systemPayload, participantIds: [ali.id, maryam.id] } } : record;
    const live = await maryamLive.next((f) => f.event === "newMessage" && f.data.kind === record.kind);
    expect(live.data).toMatchObject({ conversationId: aliMaryam, senderId: ali.id, ...expected });
    const newest = (await maryam.as("GET", `/v1/chat/conversations/${aliMaryam}/messages?limit=1`)).json().items[0];
    expect(newest).toMatchObject({ id: live.data.id, ...expected });
  });
});
