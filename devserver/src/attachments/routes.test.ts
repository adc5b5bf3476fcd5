import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { conversationNamed, liveSocket, person, type Person } from "../chat/chat-test-kit.js";
import { ALBORZ, hostHeader, testServer, ZAGROS } from "../testing/harness.js";
import type { FakeClock } from "../testing/fake-clock.js";

let app: FastifyInstance;
let clock: FakeClock;
let user1: Person, user2: Person, user3: Person, zagrosAdmin: Person;
let direct12: string;

beforeAll(async () => {
  ({ app, clock } = await testServer());
  [user1, user2, user3, zagrosAdmin] = await Promise.all([
    person(app, ALBORZ, "user1"),
    person(app, ALBORZ, "user2"),
    person(app, ALBORZ, "user3"),
    person(app, ZAGROS, "admin"),
  ]);
  await app.listen({ port: 0, host: "127.0.0.1" });
  direct12 = await conversationNamed(user1, (c) => c.type === "direct" && c.peer?.id === user2.id);
});
afterAll(() => app.close());

const PNG = Buffer.from("89504e470d0a1a0a0000000d49484452", "hex");

interface Upload {
  bytes?: Buffer;
  fileName?: string;
  mimeType?: string;
  fields?: Record<string, string | undefined>;
  thumbnail?: Buffer;
  withoutFile?: boolean;
}

function upload(who: Person, { bytes = PNG, fileName = "عکس.png", mimeType = "image/png", fields = {}, thumbnail, withoutFile }: Upload = {}) {
  const form = new FormData();
  if (!withoutFile) form.append("file", new Blob([bytes], { type: mimeType }), fileName);
  for (const [name, value] of Object.entries(fields)) if (value !== undefined) form.append(name, value);
  if (thumbnail) form.append("thumbnail", new Blob([thumbnail], { type: "image/jpeg" }), "poster.jpg");
  return app.inject({
    method: "POST",
    url: "/v1/chat/attachments",
    headers: { ...hostHeader(ALBORZ), authorization: `Bearer ${who.session.accessToken}` },
    payload: form,
  });
}

async function uploaded(who: Person, options: Upload = {}): Promise<{ id: string; url: string; thumbnailUrl: string | null }> {
  const answer = await upload(who, options);
  expect(answer.statusCode).toBe(201);
  return answer.json();
}

/** Fetches a download address as a browser would: no bearer token, only the signed address. */
function fetchAddress(address: string) {
  const { pathname, search } = new URL(address);
  return app.inject({ method: "GET", url: pathname + search, headers: hostHeader(ALBORZ) });
}

describe("upload", () => {
  it("keeps every metadata field and serves the file and its poster back at signed addresses", async () => {
    const poster = Buffer.from("poster-bytes");
    const answer = await upload(user1, {
      bytes: Buffer.from("video-bytes"),
      fileName: "clip.mp4",
      mimeType: "video/mp4",
      thumbnail: poster,
      fields: {
        category: "video",
        width: "1920",
        height: "1080",
        durationMs: "12500",
        blurhash: "LEHV6nWB2yk8pyo0adR*.7kCMdnj",
        waveform: "AAEC",
        originalSizeBytes: "2048",
        compressed: "false",
        metadata: JSON.stringify({ title: "سفر", artist: null, album: null, codec: "h264" }),
      },
    });
    expect(answer.statusCode).toBe(201);
    const attachment = answer.json();
    expect(attachment).toMatchObject({
      fileName: "clip.mp4",
      fileSize: 11,
      mimeType: "video/mp4",
      category: "video",
      width: 1920,
      height: 1080,
      durationMs: 12500,
      waveform: "AAEC",
      blurhash: "LEHV6nWB2yk8pyo0adR*.7kCMdnj",
      previewUrl: null,
      metadata: { title: "سفر", artist: null, album: null, codec: "h264" },
    });
    expect(attachment.url).toMatch(new RegExp(`^https://${ALBORZ}:8788/v1/chat/attachments/${attachment.id}/content\\?sig=`));
    const file = await fetchAddress(attachment.url);
    expect(file.statusCode).toBe(200);
    expect(file.headers["content-type"]).toBe("video/mp4");
    expect(file.rawPayload.toString()).toBe("video-bytes");
    const thumbnail = await fetchAddress(attachment.thumbnailUrl);
    expect(thumbnail.rawPayload.equals(poster)).toBe(true);
  });

  it.each([
    { mimeType: "image/webp", category: "image" },
    { mimeType: "VIDEO/MP4", category: "video" },
    { mimeType: "audio/mpeg", category: "audio" },
    { mimeType: "application/pdf", category: "file" },
  ])("takes the category $category from $mimeType when none is given", async ({ mimeType, category }) => {
    const answer = await upload(user1, { mimeType });
    expect(answer.json()).toMatchObject({ category, width: null, height: null, durationMs: null, thumbnailUrl: null });
  });

  it.each([
    { name: "no file", options: { withoutFile: true }, pointer: "/file" },
    { name: "a width that is not a number", options: { fields: { width: "wide" } }, pointer: "/width" },
    { name: "an unknown category", options: { fields: { category: "sticker" } }, pointer: "/category" },
    { name: "compressed not true/false", options: { fields: { compressed: "yes" } }, pointer: "/compressed" },
    { name: "metadata that is not an object", options: { fields: { metadata: "[1,2]" } }, pointer: "/metadata" },
    { name: "metadata that is not JSON", options: { fields: { metadata: "{title" } }, pointer: "/metadata" },
    { name: "an unknown field", options: { fields: { colour: "red" } }, pointer: "/colour" },
  ])("refuses $name", async ({ options, pointer }) => {
    const answer = await upload(user1, options);
    expect(answer.statusCode).toBe(400);
    expect(answer.json().errors.map((e: { pointer: string }) => e.pointer)).toEqual([pointer]);
  });

  it("needs a signed-in person", async () => {
    const answer = await app.inject({ method: "POST", url: "/v1/chat/attachments", headers: hostHeader(ALBORZ), payload: new FormData() });
    expect(answer.statusCode).toBe(401);
  });
});

describe("signed addresses", () => {
  it.each([
    { name: "a changed signature", change: (url: string) => url.replace(/sig=./, "sig=x") },
    { name: "no signature", change: (url: string) => url.replace(/\?sig=.*/, "") },
    { name: "the file's signature on the poster", change: (url: string) => url.replace("/content?", "/thumbnail?") },
  ])("refuses $name", async ({ change }) => {
    const { url } = await uploaded(user1, { thumbnail: Buffer.from("p") });
    expect((await fetchAddress(change(url))).statusCode).not.toBe(200);
  });
});

describe("reading and deleting", () => {
  it.each([
    { name: "the uploader", who: () => user1, status: 200 },
    { name: "a colleague while the upload is in no message", who: () => user2, status: 404 },
    { name: "another organization", who: () => zagrosAdmin, status: 404 },
  ])("GET answers $status for $name", async ({ who, status }) => {
    const { id } = await uploaded(user1);
    expect((await who().as("GET", `/v1/chat/attachments/${id}`)).statusCode).toBe(status);
  });

  it("deletes the uploader's own free upload, and its address stops serving", async () => {
    const { id, url } = await uploaded(user1);
    expect((await user2.as("DELETE", `/v1/chat/attachments/${id}`)).statusCode).toBe(404);
    expect((await user1.as("DELETE", `/v1/chat/attachments/${id}`)).statusCode).toBe(204);
    expect((await user1.as("GET", `/v1/chat/attachments/${id}`)).statusCode).toBe(404);
    expect((await fetchAddress(url)).statusCode).toBe(404);
  });
});

describe("messages with attachments", () => {
  it("carries the uploads in the order given, to the members live, and lets them read them", async () => {
    const live = await liveSocket(app, ALBORZ, user2.session.accessToken);
    const picture = await uploaded(user1, { fields: { width: "4", height: "3", blurhash: "LEHV6nWB2yk8" } });
    const pdf = await uploaded(user1, { fileName: "report.pdf", mimeType: "application/pdf" });
    const sent = await user1.as("POST", `/v1/chat/conversations/${direct12}/messages`, {
      content: "",
      attachmentIds: [pdf.id, picture.id],
    });
    expect(sent.statusCode).toBe(201);
    const message = sent.json();
    expect(message.attachments.map((a: { id: string }) => a.id)).toEqual([pdf.id, picture.id]);
    expect(message.attachments[1]).toMatchObject({ category: "image", width: 4, height: 3, blurhash: "LEHV6nWB2yk8" });
    const frame = await live.next((f) => f.event === "newMessage" && f.data.id === message.id);
    expect(frame.data.attachments).toEqual(message.attachments);
    live.socket.close();

    expect((await user2.as("GET", `/v1/chat/attachments/${picture.id}`)).statusCode).toBe(200);
    expect((await user3.as("GET", `/v1/chat/attachments/${picture.id}`)).statusCode).toBe(404);
    expect((await user1.as("DELETE", `/v1/chat/attachments/${picture.id}`)).statusCode).toBe(409);
    const list = (await user2.as("GET", "/v1/chat/conversations?limit=100")).json();
    const direct = list.items.find((c: { id: string }) => c.id === direct12);
    expect(direct.lastMessage.attachments).toEqual([
      { id: pdf.id, category: "file", fileName: "report.pdf" },
      { id: picture.id, category: "image", fileName: "عکس.png" },
    ]);
  });

  it.each([
    { name: "a colleague's upload", ids: async () => [(await uploaded(user2)).id], detail: "is not an upload of the sender" },
    { name: "an unknown id", ids: async () => ["0190f0c0-0000-7000-8000-000000000000"], detail: "is not an upload of the sender" },
    {
      name: "an upload already in a message",
      ids: async () => {
        const { id } = await uploaded(user1);
        await user1.as("POST", `/v1/chat/conversations/${direct12}/messages`, { content: "<p>اول</p>", attachmentIds: [id] });
        return [id];
      },
      detail: "is already in a message",
    },
  ])("refuses $name", async ({ ids, detail }) => {
    const attachmentIds = await ids();
    const answer = await user1.as("POST", `/v1/chat/conversations/${direct12}/messages`, { content: "<p>x</p>", attachmentIds });
    expect(answer.statusCode).toBe(400);
    expect(answer.json().errors).toEqual([{ pointer: "/attachmentIds/0", detail }]);
  });

  it("refuses one upload listed twice, and sends nothing", async () => {
    const { id } = await uploaded(user1);
    const answer = await user1.as("POST", `/v1/chat/conversations/${direct12}/messages`, { content: "", attachmentIds: [id, id] });
    expect(answer.json().errors).toEqual([{ pointer: "/attachmentIds/1", detail: "is listed twice" }]);
    expect((await user1.as("DELETE", `/v1/chat/attachments/${id}`)).statusCode).toBe(204);
  });

  it("still refuses an empty message without attachments", async () => {
    const answer = await user1.as("POST", `/v1/chat/conversations/${direct12}/messages`, { content: " ", attachmentIds: [] });
    expect(answer.statusCode).toBe(400);
  });
});

describe("transfer tickets", () => {
  const take = (who: Person, ticket: string) => who.as("POST", "/v1/chat/transferred-attachments", { ticket });
  const ticketFor = async (who: Person, id: string, destination: string) =>
    (await who.as("POST", `/v1/chat/attachments/${id}/transfer-tickets`, { destination })).json().ticket as string;

  it("copies the attachment for the ticket's holder once", async () => {
    const source = await uploaded(user1, { bytes: Buffer.from("hello") });
    const ticket = await ticketFor(user1, source.id, "chat");
    const copy = await take(user1, ticket);
    expect(copy.statusCode).toBe(201);
    expect(copy.json().id).not.toBe(source.id);
    expect((await fetchAddress(copy.json().url)).rawPayload.toString()).toBe("hello");
    expect((await take(user1, ticket)).statusCode).toBe(410);
  });

  it.each([
    { name: "someone else's ticket", destination: "chat", taker: () => user2, advance: 0 },
    { name: "a ticket meant for the drive", destination: "drive", taker: () => user1, advance: 0 },
    { name: "an expired ticket", destination: "chat", taker: () => user1, advance: 11 * 60 },
  ])("refuses $name", async ({ destination, taker, advance }) => {
    const source = await uploaded(user1);
    const ticket = await ticketFor(user1, source.id, destination);
    clock.advanceSeconds(advance);
    expect((await take(taker(), ticket)).statusCode).toBe(410);
  });

  it("gives no ticket for an attachment the person cannot see", async () => {
    const source = await uploaded(user1);
    const answer = await user2.as("POST", `/v1/chat/attachments/${source.id}/transfer-tickets`, { destination: "drive" });
    expect(answer.statusCode).toBe(404);
  });
});
