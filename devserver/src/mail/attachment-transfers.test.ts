import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { person, type Person } from "../chat/chat-test-kit.js";
import { fetchAddress, folder, listed, uploaded } from "../drive/drive-test-kit.js";
import type { DriveNode } from "../drive/model.js";
import { ALBORZ, hostHeader, testServer, ZAGROS } from "../testing/harness.js";
import type { FakeClock } from "../testing/fake-clock.js";
import { TICKET_TTL_MS } from "../attachments/transfer-tickets.js";

let app: FastifyInstance;
let clock: FakeClock;
let user1: Person, user2: Person, user3: Person, user4: Person, zagrosAdmin: Person;

beforeAll(async () => {
  // Tokens outlive the clock moves past a ticket's ten minutes.
  ({ app, clock } = await testServer({ settings: { accessTokenTtlSeconds: 24 * 3600 } }));
  [user1, user2, user3, user4, zagrosAdmin] = await Promise.all([
    person(app, ALBORZ, "user1"),
    person(app, ALBORZ, "user2"),
    person(app, ALBORZ, "user3"),
    person(app, ALBORZ, "user4"),
    person(app, ZAGROS, "admin"),
  ]);
});
afterAll(() => app.close());

let sequence = 0;
const uniqueName = (name: string) => `${++sequence}-${name}`;

async function mailUpload(who: Person, fileName: string, mimeType = "text/plain", bytes: Buffer = Buffer.from(`mail ${fileName}`)) {
  const form = new FormData();
  form.append("file", new Blob([bytes], { type: mimeType }), fileName);
  const answer = await app.inject({
    method: "POST",
    url: "/v1/mail/attachments",
    headers: { ...hostHeader(ALBORZ), authorization: `Bearer ${who.session.accessToken}` },
    payload: form,
  });
  expect(answer.statusCode, answer.body).toBe(201);
  return (answer.json() as { id: string }).id;
}

/** user1 sends user2 (and user4 as a blind copy) a message carrying a new attachment; its id. */
async function sentAttachment(fileName: string, mimeType?: string, bytes?: Buffer) {
  const id = await mailUpload(user1, fileName, mimeType, bytes);
  const sent = await user1.as("POST", "/v1/mail/messages", { subject: fileName, body: "<p>پیوست</p>", to: [user2.id], bcc: [user4.id], attachmentIds: [id] });
  expect(sent.statusCode, sent.body).toBe(201);
  return id;
}

const askTicket = (who: Person, attachmentId: string, body: unknown = { destination: "drive" }) =>
  who.as("POST", `/v1/mail/attachments/${attachmentId}/transfer-tickets`, body);

async function mailTicket(who: Person, attachmentId: string) {
  const answer = await askTicket(who, attachmentId);
  expect(answer.statusCode, answer.body).toBe(201);
  return (answer.json() as { ticket: string }).ticket;
}

const save = (who: Person, body: unknown) => who.as("POST", "/v1/drive/transferred-files", body);

describe("transfer tickets for mail attachments", () => {
  it.each([
    { name: "the uploader, before the attachment is sent", sent: false, who: () => user1, status: 201 },
    { name: "the sender", sent: true, who: () => user1, status: 201 },
    { name: "a recipient", sent: true, who: () => user2, status: 201 },
    { name: "a blind-copy recipient", sent: true, who: () => user4, status: 201 },
    { name: "a would-be recipient, before it is sent", sent: false, who: () => user2, status: 404 },
    { name: "a colleague who has not got the message", sent: true, who: () => user3, status: 404 },
    { name: "someone of another organization", sent: true, who: () => zagrosAdmin, status: 404 },
  ])("answers $name with $status", async ({ sent, who, status }) => {
    const name = uniqueName("report.txt");
    const id = sent ? await sentAttachment(name) : await mailUpload(user1, name);
    const answer = await askTicket(who(), id);
    expect(answer.statusCode, answer.body).toBe(status);
    if (status === 201) {
      expect(answer.json()).toEqual({ ticket: expect.any(String), destination: "drive", expiresAt: new Date(clock.now() + TICKET_TTL_MS).toISOString() });
    } else {
      expect(answer.json().code).toBe("NOT_FOUND");
    }
  });

  it.each([
    { name: "a chat destination", body: { destination: "chat" }, status: 400, errors: [{ pointer: "/destination", detail: 'must be "drive"' }] },
    { name: "an unknown field", body: { destination: "drive", folder: "x" }, status: 400, errors: undefined },
  ])("refuses $name", async ({ body, status, errors }) => {
    const id = await sentAttachment(uniqueName("x.txt"));
    const answer = await askTicket(user2, id, body);
    expect(answer.statusCode).toBe(status);
    if (errors) expect(answer.json().errors).toEqual(errors);
  });

  it("answers 404 for an attachment that does not exist", async () => {
    expect((await askTicket(user1, "00000000-0000-4000-8000-000000000000")).statusCode).toBe(404);
  });
});

describe("mail attachments into the drive", () => {
  it("saves a recipient's copy under the chosen name into the chosen folder, once per ticket", async () => {
    const bytes = Buffer.from("%PDF-1.4 گزارش");
    const id = await sentAttachment(uniqueName("گزارش.pdf"), "application/pdf", bytes);
    const target = await folder(user2, uniqueName("از پیام‌ها"));
    const ticket = await mailTicket(user2, id);

    const answer = await save(user2, { parentId: target.id, files: [{ ticket, name: "گزارش فصل.pdf" }] });
    expect(answer.statusCode, answer.body).toBe(201);
    const [node] = answer.json().items as DriveNode[];
    expect(node).toMatchObject({ kind: "file", name: "گزارش فصل.pdf", parentId: target.id, category: "pdf", mimeType: "application/pdf", sizeBytes: bytes.length });
    expect((await listed(user2, `?parentId=${target.id}`)).items.map((item) => item.id)).toEqual([node!.id]);
    const url = (await user2.as("GET", `/v1/drive/nodes/${node!.id}/url`)).json().url;
    expect((await fetchAddress(app, url)).rawPayload).toEqual(bytes);

    const again = await save(user2, { files: [{ ticket, name: "دوباره.pdf" }] });
    expect(again.statusCode).toBe(410);
    expect(again.json()).toMatchObject({ code: "GONE", errors: [{ pointer: "/files/0/ticket", detail: "is unknown, used or expired" }] });
    // The sender still has the attachment: a copy went to the drive, nothing moved.
    expect((await user1.as("GET", `/v1/mail/attachments/${id}/url`)).statusCode).toBe(200);
  });

  it("takes mail and chat tickets together in one request", async () => {
    const mailId = await sentAttachment(uniqueName("mail.txt"));
    const form = new FormData();
    form.append("file", new Blob(["chat bytes"], { type: "text/plain" }), "chat.txt");
    const chatUpload = await app.inject({
      method: "POST",
      url: "/v1/chat/attachments",
      headers: { ...hostHeader(ALBORZ), authorization: `Bearer ${user4.session.accessToken}` },
      payload: form,
    });
    const chatTicket = (await user4.as("POST", `/v1/chat/attachments/${chatUpload.json().id}/transfer-tickets`, { destination: "drive" })).json().ticket;
    const files = [
      { ticket: await mailTicket(user4, mailId), name: uniqueName("از پیام.txt") },
      { ticket: chatTicket, name: uniqueName("از گفتگو.txt") },
    ];
    const answer = await save(user4, { files });
    expect(answer.statusCode, answer.body).toBe(201);
    expect((answer.json().items as DriveNode[]).map((node) => node.name)).toEqual(files.map((file) => file.name));
  });

  it.each([
    { name: "a spent ticket", spend: true, advanceMs: 0, taker: () => user2 },
    { name: "an expired ticket", spend: false, advanceMs: TICKET_TTL_MS, taker: () => user2 },
    { name: "someone else's ticket", spend: false, advanceMs: 0, taker: () => user4 },
  ])("refuses $name, and a good ticket beside it stays unused", async ({ spend, advanceMs, taker }) => {
    const badId = await sentAttachment(uniqueName("bad.txt"));
    const bad = await mailTicket(user2, badId);
    if (spend) expect((await save(user2, { files: [{ ticket: bad, name: uniqueName("first.txt") }] })).statusCode).toBe(201);
    clock.advanceSeconds(advanceMs / 1000);
    const good = await mailTicket(taker(), await sentAttachment(uniqueName("good.txt")));
    const kept = uniqueName("kept.txt");

    const answer = await save(taker(), { files: [{ ticket: good, name: kept }, { ticket: bad, name: uniqueName("bad.txt") }] });
    expect(answer.statusCode).toBe(410);
    expect(answer.json().errors).toEqual([{ pointer: "/files/1/ticket", detail: "is unknown, used or expired" }]);
    expect((await listed(taker(), `?search=${encodeURIComponent(kept)}`)).items).toEqual([]);
    expect((await save(taker(), { files: [{ ticket: good, name: kept }] })).statusCode).toBe(201);
  });

  it("saves nothing when a name is taken in the folder, points at it, and leaves the tickets usable", async () => {
    const target = await folder(user2, uniqueName("تکراری"));
    await uploaded(app, user2, "Taken.txt", { parentId: target.id });
    const tickets = [await mailTicket(user2, await sentAttachment(uniqueName("a.txt"))), await mailTicket(user2, await sentAttachment(uniqueName("b.txt")))];
    const files = [
      { ticket: tickets[0], name: "free.txt" },
      { ticket: tickets[1], name: "taken.TXT" },
    ];

    const answer = await save(user2, { parentId: target.id, files });
    expect(answer.statusCode).toBe(409);
    expect(answer.json()).toMatchObject({ code: "CONFLICT", errors: [{ pointer: "/files/1/name", detail: "is already taken in this folder" }] });
    expect((await listed(user2, `?parentId=${target.id}`)).items.map((node) => node.name)).toEqual(["Taken.txt"]);

    const renamed = [files[0]!, { ...files[1]!, name: "taken (2).txt" }];
    expect((await save(user2, { parentId: target.id, files: renamed })).statusCode).toBe(201);
  });

  it("does not turn a mail ticket into a chat attachment", async () => {
    const ticket = await mailTicket(user2, await sentAttachment(uniqueName("not-chat.txt")));
    expect((await user2.as("POST", "/v1/chat/transferred-attachments", { ticket })).statusCode).toBe(410);
    expect((await save(user2, { files: [{ ticket, name: uniqueName("still-good.txt") }] })).statusCode).toBe(201);
  });
});
