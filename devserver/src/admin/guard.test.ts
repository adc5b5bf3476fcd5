import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { ALBORZ, call, signIn, testServer } from "../testing/harness.js";

type Method = "GET" | "POST" | "PATCH" | "DELETE";

/** Every administration call, with a body an administrator's request would carry. */
const CALLS: { name: string; method: Method; url: (ids: Ids) => string; body?: (ids: Ids) => unknown }[] = [
  { name: "list users", method: "GET", url: () => "/v1/admin/users?page=1&limit=10" },
  { name: "add user", method: "POST", url: () => "/v1/admin/users", body: () => ({ fullName: "نیما", email: "nima@alborz.localhost", password: "long-enough", phone: null, unit: null, role: "admin" }) },
  { name: "edit user", method: "PATCH", url: (ids) => `/v1/admin/users/${ids.user}`, body: () => ({ role: "admin" }) },
  { name: "switch user off", method: "PATCH", url: (ids) => `/v1/admin/users/${ids.user}`, body: () => ({ isActive: false }) },
  { name: "set password", method: "POST", url: (ids) => `/v1/admin/users/${ids.user}/password`, body: () => ({ password: "long-enough" }) },
  { name: "create group", method: "POST", url: () => "/v1/groups", body: () => ({ name: "Ops", description: null }) },
  { name: "edit group", method: "PATCH", url: (ids) => `/v1/groups/${ids.group}`, body: () => ({ name: "Ops", description: null, avatarUrl: null }) },
  { name: "list members", method: "GET", url: (ids) => `/v1/groups/${ids.group}/members?page=1&limit=100` },
  { name: "add member", method: "POST", url: (ids) => `/v1/groups/${ids.group}/members`, body: (ids) => ({ userId: ids.user, role: "admin" }) },
  { name: "change member role", method: "PATCH", url: (ids) => `/v1/groups/${ids.group}/members/${ids.member}`, body: () => ({ role: "admin" }) },
  { name: "remove member", method: "DELETE", url: (ids) => `/v1/groups/${ids.group}/members/${ids.member}` },
  { name: "delete group", method: "DELETE", url: (ids) => `/v1/groups/${ids.group}` },
  { name: "delete user", method: "DELETE", url: (ids) => `/v1/admin/users/${ids.user}` },
];

interface Ids {
  user: string;
  group: string;
  member: string;
}

describe("the administrator guard", () => {
  let app: FastifyInstance;
  let ids: Ids;
  const tokens: Record<string, string> = {};
  const census = () =>
    app.devserver.db
      .prepare(
        `SELECT (SELECT COUNT(*) FROM users WHERE deleted_at IS NULL AND is_active = 1) AS people,
                (SELECT COUNT(*) FROM users WHERE role = 'admin') AS admins,
                (SELECT COUNT(*) FROM groups) AS groups, (SELECT group_concat(role) FROM group_members) AS roles,
                (SELECT COUNT(*) FROM sessions WHERE revoked_at IS NULL) AS sessions`,
      )
      .get();

  beforeAll(async () => {
    ({ app } = await testServer());
    tokens.user = (await signIn(app, ALBORZ, `user1@${ALBORZ}`)).accessToken;
    tokens.admin = (await signIn(app, ALBORZ, `admin@${ALBORZ}`)).accessToken;
    const db = app.devserver.db;
    const group = db.prepare("SELECT id FROM groups WHERE organization_id = ? AND path = 'tech-team'").get(ALBORZ) as { id: string };
    const member = db.prepare("SELECT id FROM group_members WHERE group_id = ? AND role = 'reader'").get(group.id) as { id: string };
    // user4 is in no group, so the administrator's run can add them.
    ids = { user: app.devserver.users.findByEmail(ALBORZ, `user4@${ALBORZ}`)!.id, group: group.id, member: member.id };
  });
  afterAll(() => app.close());

  it.each(CALLS)("$name answers 403 to a signed-in person who is not an administrator, changing nothing", async ({ method, url, body }) => {
    const before = census();
    const response = await call(app, method, ALBORZ, url(ids), { token: tokens.user, body: body?.(ids) });
    expect(response.statusCode).toBe(403);
    expect(response.json().code).toBe("FORBIDDEN");
    expect(census()).toEqual(before);
  });

  it.each(CALLS)("$name answers 401 without a token", async ({ method, url, body }) => {
    expect((await call(app, method, ALBORZ, url(ids), { body: body?.(ids) })).statusCode).toBe(401);
  });

  // Last, and in the table's order, since each call changes what the next one finds.
  it("lets an administrator make every call", async () => {
    const statuses = [];
    for (const { name, method, url, body } of CALLS) {
      const response = await call(app, method, ALBORZ, url(ids), { token: tokens.admin, body: body?.(ids) });
      statuses.push([name, response.statusCode]);
    }
    expect(statuses).toEqual(CALLS.map(({ name, method }) => [name, { POST: name === "set password" ? 204 : 201, GET: 200, PATCH: 200, DELETE: 204 }[method]]));
  });
});
