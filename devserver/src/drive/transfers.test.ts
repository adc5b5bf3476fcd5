import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { person, type Person } from "../chat/chat-test-kit.js";
import { ALBORZ, hostHeader, testServer } from "../testing/harness.js";
import type { FakeClock } from "../testing/fake-clock.js";
import { fetchAddress, folder, listed, uploaded } from "./drive-test-kit.js";
import type { DriveNode } from "./model.js";

let app: FastifyInstance;
let clock: FakeClock;
let user1: Person, user2: Person;

beforeAll(async () => {
  ({ app, clock } = await testServer());
});
afterAll(() => app.close());
// Some tests move the clock past the tickets' ten minutes; fresh sign-ins keep tokens valid.
beforeEach(async () => {
  [user1, user2] = await Promise.all([person(app, ALBORZ, "user1"), person(app, ALBORZ, "user2")]);
});

const driveTicket = async (who: Person, id: string, destination: string) => {
  const answer = await who.as("POST", `/v1/drive/nodes/${id}/transfer-tickets`, { destination });
  expect(answer.statusCode, answer.body).toBe(201);
  return (answer.json() as { ticket: string }).ticket;
};
const takeIntoChat = (who: Person, ticket: string) => who.as("POST", "/v1/chat/transferred-attachments", { ticket });

describe("drive files into chat", () => {
  it.each([
    { name: "a PDF, as a plain file", file: "قرارداد.pdf", mimeType: "application/pdf", category: "file" },
    { name: "a picture, as an image without its size", file: "عکس.png", mimeType: "image/png", category: "image" },
    { name: "a clip, as a video", file: "clip.mp4", mimeType: "video/mp4", category: "video" },
    { name: "a song, as audio", file: "song.ogg", mimeType: "audio/ogg", category: "audio" },
  ])("turns $name into a new attachment of the holder's, once", async ({ file, mimeType, category }) => {
    const node = await uploaded(app, user1, file, { mimeType, bytes: Buffer.from(`bytes of ${file}`) });
    const ticket = await driveTicket(user1, node.id, "chat");
    const taken = await takeIntoChat(user1, ticket);
    expect(taken.statusCode, taken.body).toBe(201);
    const attachment = taken.json();
    expect(attachment).toMatchObject({ fileName: file, mimeType, category, fileSize: node.sizeBytes, width: null, height: null });
    expect((await fetchAddress(app, attachment.url)).rawPayload.toString()).toBe(`bytes of ${file}`);
    expect((await takeIntoChat(user1, ticket)).statusCode).toBe(410);
    // The attachment is the holder's own upload, so a message may carry it.
    expect((await user1.as("DELETE", `/v1/chat/attachments/${attachment.id}`)).statusCode).toBe(204);
  });

  it.each([
    { name: "someone else's ticket", destination: "chat", taker: () => user2, advance: 0 },
    { name: "a ticket meant for mail", destination: "mail", taker: () => user1, advance: 0 },
    { name: "an expired ticket", destination: "chat", taker: () => user1, advance: 10 * 60 },
  ])("refuses $name", async ({ destination, taker, advance }) => {
    const node = await uploaded(app, user1, `refused-${destination}-${advance}.txt`);
    const ticket = await driveTicket(user1, node.id, destination);
    clock.advanceSeconds(advance);
    const holder = advance > 0 ? await person(app, ALBORZ, "user1") : taker();
    const answer = await takeIntoChat(holder, ticket);
    expect(answer.statusCode).toBe(410);
    expect(answer.json().code).toBe("GONE");
  });

  it("loses the ticket with its file", async () => {
    const node = await uploaded(app, user1, "short-lived.txt");
    const ticket = await driveTicket(user1, node.id, "chat");
    await user1.as("DELETE", `/v1/drive/nodes/${node.id}`);
    expect((await takeIntoChat(user1, ticket)).statusCode).toBe(410);
  });

  it.each([
    { name: "a folder", body: { destination: "chat" }, folderTarget: true, status: 422, errors: undefined },
    { name: "an unknown destination", body: { destination: "drive" }, folderTarget: false, status: 400, errors: [{ pointer: "/destination", detail: 'must be "chat" or "mail"' }] },
    { name: "no destination", body: {}, folderTarget: false, status: 400, errors: [{ pointer: "/destination", detail: 'must be "chat" or "mail"' }] },
  ])("gives no ticket for $name", async ({ body, folderTarget, status, errors }) => {
    const target = folderTarget ? await folder(user1, `box-${status}`) : await uploaded(app, user1, `file-${JSON.stringify(body)}.txt`);
    const answer = await user1.as("POST", `/v1/drive/nodes/${target.id}/transfer-tickets`, body);
    expect(answer.statusCode).toBe(status);
    expect(answer.json().errors).toEqual(errors);
  });
});

describe("chat attachments into the drive", () => {
  const chatUpload = async (who: Person, fileName: string, mimeType = "text/plain") => {
    const form = new FormData();
    form.append("file", new Blob([`chat ${fileName}`], { type: mimeType }), fileName);
    const answer = await app.inject({
      method: "POST",
      url: "/v1/chat/attachments",
      headers: { ...hostHeader(ALBORZ), authorization: `Bearer ${who.session.accessToken}` },
      payload: form,
    });
    expect(answer.statusCode).toBe(201);
    return (answer.json() as { id: string }).id;
  };
  const chatTicket = async (who: Person, fileName: string, destination = "drive", mimeType?: string) => {
    const id = await chatUpload(who, fileName, mimeType);
    return (await who.as("POST", `/v1/chat/attachments/${id}/transfer-tickets`, { destination })).json().ticket as string;
  };
  const save = (who: Person, body: unknown) => who.as("POST", "/v1/drive/transferred-files", body);

  it("saves every file under its chosen name into the chosen folder, and each ticket works once", async () => {
    const target = await folder(user1, "از گفتگو");
    const tickets = [await chatTicket(user1, "photo.webp", "drive", "image/webp"), await chatTicket(user1, "notes.txt")];
    const answer = await save(user1, { parentId: target.id, files: [{ ticket: tickets[0], name: "عکس جلسه.webp" }, { ticket: tickets[1], name: " یادداشت.txt " }] });
    expect(answer.statusCode, answer.body).toBe(201);
    const items: DriveNode[] = answer.json().items;
    expect(items).toEqual([
      expect.objectContaining({ kind: "file", name: "عکس جلسه.webp", parentId: target.id, category: "image", mimeType: "image/webp", previewUrl: expect.any(String) }),
      expect.objectContaining({ kind: "file", name: "یادداشت.txt", parentId: target.id, category: "other", mimeType: "text/plain" }),
    ]);
    expect((await listed(user1, `?parentId=${target.id}`)).items.map((node) => node.id)).toEqual(items.map((node) => node.id));
    const url = (await user1.as("GET", `/v1/drive/nodes/${items[1]!.id}/url`)).json().url;
    expect((await fetchAddress(app, url)).rawPayload.toString()).toBe("chat notes.txt");

    const again = await save(user1, { files: [{ ticket: tickets[1], name: "دوباره.txt" }] });
    expect(again.statusCode).toBe(410);
    expect(again.json().errors).toEqual([{ pointer: "/files/0/ticket", detail: "is unknown, used or expired" }]);
  });

  it.each([
    { name: "a name taken in the folder, letter case aside", names: ["new-a.txt", "TAKEN.txt"], pointers: ["/files/1/name"] },
    { name: "one name twice in the request", names: ["twin.txt", "Twin.txt"], pointers: ["/files/1/name"] },
    { name: "two taken names", names: ["taken.txt", "taken.TXT"], pointers: ["/files/0/name", "/files/1/name"] },
  ])("saves nothing when there is $name, pointing at it, and leaves the tickets usable", async ({ names, pointers }) => {
    const target = await folder(user2, `clash ${names.join(" ")}`);
    await uploaded(app, user2, "taken.txt", { parentId: target.id });
    const tickets = [await chatTicket(user2, "one.txt"), await chatTicket(user2, "two.txt")];
    const files = names.map((name, index) => ({ ticket: tickets[index], name }));

    const answer = await save(user2, { parentId: target.id, files });
    expect(answer.statusCode).toBe(409);
    expect(answer.json()).toMatchObject({ code: "CONFLICT", errors: pointers.map((pointer) => ({ pointer, detail: "is already taken in this folder" })) });
    expect((await listed(user2, `?parentId=${target.id}`)).items.map((node) => node.name)).toEqual(["taken.txt"]);

    const renamed = files.map((file, index) => ({ ...file, name: `renamed-${index}.txt` }));
    expect((await save(user2, { parentId: target.id, files: renamed })).statusCode).toBe(201);
  });

  it.each([
    { name: "a ticket meant for chat", ticket: () => chatTicket(user1, "wrong-way.txt", "chat"), who: () => user1 },
    { name: "someone else's ticket", ticket: () => chatTicket(user2, "theirs.txt"), who: () => user1 },
    { name: "a drive ticket", ticket: async () => driveTicket(user1, (await uploaded(app, user1, "drive-own.txt")).id, "chat"), who: () => user1 },
  ])("refuses $name, and a good ticket beside it stays unused", async ({ name, ticket, who }) => {
    const good = await chatTicket(user1, "good.txt");
    const kept = `kept for ${name}.txt`;
    const answer = await save(who(), { files: [{ ticket: good, name: kept }, { ticket: await ticket(), name: `bad for ${name}.txt` }] });
    expect(answer.statusCode).toBe(410);
    expect(answer.json().errors).toEqual([{ pointer: "/files/1/ticket", detail: "is unknown, used or expired" }]);
    expect((await save(user1, { files: [{ ticket: good, name: kept }] })).statusCode).toBe(201);
  });

  it.each([
    { name: "no files", body: { files: [] }, errors: [{ pointer: "/files", detail: "must not be empty" }] },
    { name: "a blank name", body: { files: [{ ticket: "t", name: " " }] }, errors: [{ pointer: "/files/0/name", detail: "must not be empty" }] },
    { name: "a parent that is no UUID", body: { parentId: "root", files: [{ ticket: "t", name: "a" }] }, errors: [{ pointer: "/parentId", detail: "must be a UUID" }] },
  ])("refuses a body with $name", async ({ body, errors }) => {
    const answer = await save(user1, body);
    expect(answer.statusCode).toBe(400);
    expect(answer.json().errors).toEqual(errors);
  });

  it("saves nothing past the quota", async () => {
    const small = await testServer({ driveQuotaBytes: 1500 });
    try {
      const admin = await person(small.app, ALBORZ, "admin");
      const seededBytes = (await admin.as("GET", "/v1/drive/usage")).json().usedBytes as number;
      expect(seededBytes).toBeLessThan(1500);
      const form = new FormData();
      form.append("file", new Blob([Buffer.alloc(1500 - seededBytes + 1)]), "big.bin");
      const upload = await small.app.inject({
        method: "POST",
        url: "/v1/chat/attachments",
        headers: { ...hostHeader(ALBORZ), authorization: `Bearer ${admin.session.accessToken}` },
        payload: form,
      });
      const ticket = (await admin.as("POST", `/v1/chat/attachments/${upload.json().id}/transfer-tickets`, { destination: "drive" })).json().ticket;
      const answer = await admin.as("POST", "/v1/drive/transferred-files", { files: [{ ticket, name: "big.bin" }] });
      expect(answer.statusCode).toBe(403);
      expect(answer.json().code).toBe("QUOTA_EXCEEDED");
      expect((await admin.as("GET", "/v1/drive/usage")).json().usedBytes).toBe(seededBytes);
    } finally {
      await small.app.close();
    }
  });
});
