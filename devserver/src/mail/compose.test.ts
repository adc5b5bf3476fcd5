import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { person, type Person } from "../chat/chat-test-kit.js";
import { fetchAddress, uploaded } from "../drive/drive-test-kit.js";
import { ALBORZ, hostHeader, testServer, ZAGROS } from "../testing/harness.js";
import type { FakeClock } from "../testing/fake-clock.js";
import { MAIL_ADDRESS_TTL_MS } from "./attachment-addresses.js";

let app: FastifyInstance;
let clock: FakeClock;
let admin: Person, user1: Person, user2: Person, user3: Person, user4: Person, zagrosAdmin: Person;
let techGroup: string;

beforeAll(async () => {
  ({ app, clock } = await testServer({ settings: { accessTokenTtlSeconds: 24 * 3600 } }));
  [admin, user1, user2, user3, user4, zagrosAdmin] = await Promise.all([
    person(app, ALBORZ, "admin"),
    person(app, ALBORZ, "user1"),
    person(app, ALBORZ, "user2"),
    person(app, ALBORZ, "user3"),
    person(app, ALBORZ, "user4"),
    person(app, ZAGROS, "admin"),
  ]);
  const groups = (await user1.as("GET", "/v1/groups?page=1&limit=100")).json() as { items: { id: string; name: string }[] };
  techGroup = groups.items.find((group) => group.name === "تیم فنی")!.id;
});
afterAll(() => app.close());

interface Draft {
  id: string;
  version: number;
  status: string;
  subject: string | null;
  body: string;
  recipients: { userId: string; user: { fullName: string | null }; recipientType: string }[];
  attachments: { id: string; fileName: string }[];
  tags: { name: string }[];
}

const emptyDraft = { subject: "", body: "", to: [], cc: [], bcc: [], tags: [], attachmentIds: [] };

async function createDraft(who: Person, body: Record<string, unknown>): Promise<Draft> {
  const answer = await who.as("POST", "/v1/mail/drafts", { ...emptyDraft, ...body });
  expect(answer.statusCode, answer.body).toBe(201);
  return answer.json();
}

function upload(who: Person, bytes: Buffer, fileName = "note.txt", mimeType = "text/plain") {
  const form = new FormData();
  form.append("file", new Blob([bytes], { type: mimeType }), fileName);
  return app.inject({
    method: "POST",
    url: "/v1/mail/attachments",
    headers: { ...hostHeader(ALBORZ), authorization: `Bearer ${who.session.accessToken}` },
    payload: form,
  });
}

async function uploadedId(who: Person, fileName = "note.txt") {
  const answer = await upload(who, Buffer.from(`bytes of ${fileName}`), fileName);
  expect(answer.statusCode, answer.body).toBe(201);
  return answer.json() as { id: string; url: string; urlExpiresAt: string };
}

describe("drafts", () => {
  it("keeps the chosen people and groups, goes up one version per change and refuses a change from a stale version", async () => {
    const draft = await createDraft(user1, { subject: "برنامه", body: "<p>اول</p>", to: [techGroup], cc: [user4.id], tags: ["سفر"] });
    expect(draft).toMatchObject({ status: "draft", version: 1, subject: "برنامه" });
    expect(draft.recipients.map((r) => [r.userId, r.user.fullName, r.recipientType])).toEqual([
      [techGroup, "تیم فنی", "to"],
      [user4.id, expect.any(String), "cc"],
    ]);

    const changed = await user1.as("PATCH", `/v1/mail/drafts/${draft.id}`, { ...emptyDraft, subject: "برنامه", body: "<p>دوم</p>", to: [user2.id], version: 1 });
    expect(changed.statusCode, changed.body).toBe(200);
    expect(changed.json()).toMatchObject({ version: 2, body: "<p>دوم</p>", tags: [] });

    const stale = await user1.as("PATCH", `/v1/mail/drafts/${draft.id}`, { ...emptyDraft, body: "<p>کهنه</p>", version: 1 });
    expect(stale.statusCode).toBe(409);
    expect(stale.json()).toMatchObject({ code: "VERSION_CONFLICT", currentVersion: 2 });
    expect((await user1.as("GET", `/v1/mail/messages/${draft.id}`)).json()).toMatchObject({ version: 2, body: "<p>دوم</p>" });
  });

  it.each([
    { name: "another person's draft", who: () => user2 },
    { name: "a draft of another organization", who: () => zagrosAdmin },
  ])("refuses changing $name as if there were no such draft", async ({ who }) => {
    const draft = await createDraft(user1, { subject: "خصوصی" });
    const answer = await who().as("PATCH", `/v1/mail/drafts/${draft.id}`, { ...emptyDraft, version: 1 });
    expect(answer.statusCode).toBe(404);
    expect((await user1.as("GET", `/v1/mail/messages/${draft.id}`)).json()).toMatchObject({ version: 1, subject: "خصوصی" });
  });

  it("sends from the draft: every group member gets it with its files, and the draft leaves the drafts mailbox", async () => {
    const file = await uploadedId(user1, "report.txt");
    const draft = await createDraft(user1, { subject: "گزارش گروه", body: "<p>متن</p>", to: [techGroup], cc: [user4.id], attachmentIds: [file.id] });
    const before = (await user1.as("GET", "/v1/mail/messages/counts")).json() as { drafts: number };
    const sent = await user1.as("POST", "/v1/mail/messages", {
      draftId: draft.id,
      subject: "گزارش گروه",
      body: "<p>متن نهایی</p>",
      to: [techGroup],
      cc: [user4.id],
      bcc: [],
      tags: ["گزارش"],
      attachmentIds: [file.id],
    });
    expect(sent.statusCode, sent.body).toBe(201);
    expect(sent.json()).toMatchObject({ id: draft.id, status: "sent" });
    expect((await user1.as("GET", "/v1/mail/messages/counts")).json()).toMatchObject({ drafts: before.drafts - 1 });
    for (const member of [admin, user2, user3, user4]) {
      const got = (await member.as("GET", `/v1/mail/messages/${draft.id}`)).json() as Draft;
      expect(got.body).toBe("<p>متن نهایی</p>");
      expect(got.attachments.map((a) => a.fileName)).toEqual(["report.txt"]);
    }
  });

  it("refuses sending a draft from an older version than the stored one, leaving the draft as it was saved", async () => {
    const draft = await createDraft(user1, { subject: "دو پنجره", body: "<p>اول</p>", to: [user2.id] });
    await user1.as("PATCH", `/v1/mail/drafts/${draft.id}`, { ...emptyDraft, subject: "دو پنجره", body: "<p>ذخیره شده</p>", to: [user2.id], version: 1 });
    const outgoing = { draftId: draft.id, subject: "دو پنجره", body: "<p>کهنه</p>", to: [user2.id] };
    const stale = await user1.as("POST", "/v1/mail/messages", { ...outgoing, version: 1 });
    expect(stale.statusCode).toBe(409);
    expect(stale.json()).toMatchObject({ code: "VERSION_CONFLICT", currentVersion: 2 });
    expect((await user1.as("GET", `/v1/mail/messages/${draft.id}`)).json()).toMatchObject({ status: "draft", version: 2, body: "<p>ذخیره شده</p>" });

    const current = await user1.as("POST", "/v1/mail/messages", { ...outgoing, body: "<p>ذخیره شده</p>", version: 2 });
    expect(current.statusCode, current.body).toBe(201);
    expect(current.json()).toMatchObject({ id: draft.id, status: "sent" });
  });

  it("drops a file taken out of the draft, so it can go in another message", async () => {
    const file = await uploadedId(user1);
    const draft = await createDraft(user1, { attachmentIds: [file.id] });
    await user1.as("PATCH", `/v1/mail/drafts/${draft.id}`, { ...emptyDraft, version: 1 });
    const other = await user1.as("POST", "/v1/mail/messages", { subject: "x", body: "<p>x</p>", to: [user2.id], attachmentIds: [file.id] });
    expect(other.statusCode, other.body).toBe(201);
  });
});

describe("the attachment rule", () => {
  it.each([
    { name: "another person's upload", ids: async () => [(await uploadedId(user2)).id], detail: "is not an upload of the sender" },
    {
      name: "a file already in a sent message",
      ids: async () => {
        const file = await uploadedId(user1);
        await user1.as("POST", "/v1/mail/messages", { subject: "x", body: "<p>x</p>", to: [user2.id], attachmentIds: [file.id] });
        return [file.id];
      },
      detail: "is already in a message",
    },
    {
      name: "a file in another draft",
      ids: async () => {
        const file = await uploadedId(user1);
        await createDraft(user1, { attachmentIds: [file.id] });
        return [file.id];
      },
      detail: "is already in a message",
    },
  ])("refuses $name in a draft and in a message", async ({ ids, detail }) => {
    const attachmentIds = await ids();
    for (const [path, body] of [
      ["/v1/mail/drafts", { ...emptyDraft, attachmentIds }],
      ["/v1/mail/messages", { subject: "x", body: "<p>x</p>", to: [user2.id], attachmentIds }],
    ] as const) {
      const answer = await user1.as("POST", path, body);
      expect(answer.statusCode, path).toBe(400);
      expect(answer.json().errors).toEqual([{ pointer: "/attachmentIds/0", detail }]);
    }
  });

  it("takes at most ten files and refuses an upload over 10 MiB", async () => {
    const eleven = await Promise.all(Array.from({ length: 11 }, () => uploadedId(user1)));
    const answer = await user1.as("POST", "/v1/mail/drafts", { ...emptyDraft, attachmentIds: eleven.map((file) => file.id) });
    expect(answer.statusCode).toBe(400);
    expect((await upload(user1, Buffer.alloc(10 * 1024 * 1024 + 1))).statusCode).toBe(413);
    expect((await upload(user1, Buffer.alloc(10 * 1024 * 1024))).statusCode).toBe(201);
  });

  it("answers upload addresses that keep working after a message's short-lived ones expire", async () => {
    const file = await uploadedId(user1, "inline.png");
    clock.advanceSeconds((MAIL_ADDRESS_TTL_MS * 10) / 1000);
    const fetched = await fetchAddress(app, file.url);
    expect(fetched.statusCode).toBe(200);
    expect(fetched.body).toBe("bytes of inline.png");
  });

  it("turns the person's drive file into a mail attachment once per ticket", async () => {
    const node = await uploaded(app, user1, "سند.pdf", { bytes: Buffer.from("%PDF-1.4 demo"), mimeType: "application/pdf" });
    const ticket = ((await user1.as("POST", `/v1/drive/nodes/${node.id}/transfer-tickets`, { destination: "mail" })).json() as { ticket: string }).ticket;
    expect((await user2.as("POST", "/v1/mail/transferred-attachments", { ticket })).statusCode).toBe(410);
    const taken = await user1.as("POST", "/v1/mail/transferred-attachments", { ticket });
    expect(taken.statusCode, taken.body).toBe(201);
    expect(taken.json()).toMatchObject({ fileName: "سند.pdf", fileSize: 13, mimeType: "application/pdf", messageId: null });
    expect((await user1.as("POST", "/v1/mail/transferred-attachments", { ticket })).statusCode).toBe(410);
    const sent = await user1.as("POST", "/v1/mail/messages", { subject: "سند", body: "<p>x</p>", to: [user2.id], attachmentIds: [taken.json().id] });
    expect(sent.statusCode, sent.body).toBe(201);
  });
});

describe("templates", () => {
  const template = { title: "  دعوت  ", category: " جلسه ", description: "", content: "<p>سلام</p>" };

  it("are written by administrators and read by everyone of the organization only", async () => {
    const made = await admin.as("POST", "/v1/templates", template);
    expect(made.statusCode, made.body).toBe(201);
    const record = made.json() as { id: string };
    expect(record).toMatchObject({ title: "دعوت", category: "جلسه", description: null, content: "<p>سلام</p>", createdAt: expect.any(String) });

    const listed = (await user2.as("GET", "/v1/templates?limit=100")).json() as { items: { id: string }[] };
    expect(listed.items.map((item) => item.id)).toContain(record.id);
    const elsewhere = (await zagrosAdmin.as("GET", "/v1/templates?limit=100")).json() as { items: { id: string }[] };
    expect(elsewhere.items.map((item) => item.id)).not.toContain(record.id);

    const changed = await admin.as("PATCH", `/v1/templates/${record.id}`, { ...template, title: "دعوت تازه" });
    expect(changed.json()).toMatchObject({ id: record.id, title: "دعوت تازه" });
    expect((await zagrosAdmin.as("PATCH", `/v1/templates/${record.id}`, template)).statusCode).toBe(404);
    expect((await admin.as("DELETE", `/v1/templates/${record.id}`)).statusCode).toBe(204);
    expect((await admin.as("DELETE", `/v1/templates/${record.id}`)).statusCode).toBe(404);
  });

  it.each([
    ["POST", "/v1/templates"],
    ["PATCH", "/v1/templates/00000000-0000-4000-8000-000000000000"],
    ["DELETE", "/v1/templates/00000000-0000-4000-8000-000000000000"],
  ] as const)("refuses %s %s to a person who is not an administrator", async (method, path) => {
    expect((await user1.as(method, path, method === "DELETE" ? undefined : template)).statusCode).toBe(403);
  });

  it.each([
    { name: "a blank title", body: { ...template, title: "   " }, pointer: "/title" },
    { name: "no content", body: { ...template, content: "" }, pointer: "/content" },
  ])("refuses $name", async ({ body, pointer }) => {
    const answer = await admin.as("POST", "/v1/templates", body);
    expect(answer.statusCode).toBe(400);
    expect(answer.json().errors[0].pointer).toBe(pointer);
  });
});
