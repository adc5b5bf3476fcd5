import { randomUUID } from "node:crypto";
import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { ALBORZ, call, signIn, testServer } from "../testing/harness.js";

/**
 * A deleted person keeps their row for what they wrote, but every call that takes a person from
 * the client must treat their id as one that never existed: same status, same problem, same field.
 */
describe("a deleted person named by the client", () => {
  let app: FastifyInstance;
  let admin: string;
  let user1: string;
  let deleted: string;
  let colleague: string;
  let groupId: string;
  let conversationId: string;

  beforeAll(async () => {
    ({ app } = await testServer());
    admin = (await signIn(app, ALBORZ, `admin@${ALBORZ}`)).accessToken;
    user1 = (await signIn(app, ALBORZ, `user1@${ALBORZ}`)).accessToken;
    const idOf = (local: string) => app.devserver.users.findByEmail(ALBORZ, `${local}@${ALBORZ}`)!.id;
    deleted = idOf("user3");
    colleague = idOf("user2");
    const group = await call(app, "POST", ALBORZ, "/v1/groups", { token: admin, body: { name: "Deleted People Check" } });
    groupId = group.json().id;
    const conversation = await call(app, "POST", ALBORZ, "/v1/chat/conversations", { token: user1, body: { type: "group", name: "گروه بررسی", memberIds: [colleague] } });
    conversationId = conversation.json().id;
    expect((await call(app, "DELETE", ALBORZ, `/v1/admin/users/${deleted}`, { token: admin })).statusCode).toBe(204);
  });
  afterAll(() => app.close());

  const mail = { subject: "سلام", body: "<p>سلام</p>", to: [] as string[], cc: [] as string[], bcc: [] as string[] };
  const cases: { call: string; send: (person: string) => ["admin" | "user1", "POST", string, unknown] }[] = [
    { call: "a direct conversation", send: (person) => ["user1", "POST", "/v1/chat/conversations", { type: "direct", userId: person }] },
    { call: "a group conversation's first members", send: (person) => ["user1", "POST", "/v1/chat/conversations", { type: "group", name: `گروه ${person}`, memberIds: [colleague, person] }] },
    { call: "adding a conversation member", send: (person) => ["user1", "POST", `/v1/chat/conversations/${conversationId}/members`, { userId: person }] },
    { call: "adding a group member", send: (person) => ["admin", "POST", `/v1/groups/${groupId}/members`, { userId: person, role: "reader" }] },
    { call: "a mail's to", send: (person) => ["user1", "POST", "/v1/mail/messages", { ...mail, to: [person] }] },
    { call: "a mail's cc", send: (person) => ["user1", "POST", "/v1/mail/messages", { ...mail, to: [colleague], cc: [person] }] },
    { call: "a mail's bcc", send: (person) => ["user1", "POST", "/v1/mail/messages", { ...mail, to: [colleague], bcc: [person] }] },
    { call: "a mail draft's recipients", send: (person) => ["user1", "POST", "/v1/mail/drafts", { ...mail, to: [person], tags: [], attachmentIds: [] }] },
    {
      call: "sharing a personal date",
      send: (person) => ["user1", "POST", "/v1/calendar/personal-events", { title: "تولد", reoccur: false, jalaliDate: "1405-01-01", shareWith: [person] }],
    },
  ];

  it.each(cases)("is refused in $call like an unknown id", async ({ send }) => {
    const answer = async (person: string) => {
      const [who, method, url, body] = send(person);
      const response = await call(app, method, ALBORZ, url, { token: who === "admin" ? admin : user1, body });
      const { status, code, errors } = response.json();
      return { statusCode: response.statusCode, status, code, errors };
    };
    const unknown = await answer(randomUUID());
    expect(unknown.statusCode).toBeGreaterThanOrEqual(400);
    expect(unknown.statusCode).toBeLessThan(500);
    expect(await answer(deleted)).toEqual(unknown);
  });

  it("is left out of the people directory", async () => {
    const directory = (await call(app, "GET", ALBORZ, "/v1/users?page=1&limit=100", { token: user1 })).json();
    const ids = directory.items.map((person: { id: string }) => person.id);
    expect(ids).toContain(colleague);
    expect(ids).not.toContain(deleted);
  });
});
