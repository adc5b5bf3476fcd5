import type { FastifyInstance } from "fastify";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { migrate } from "../db/migrate.js";
import { MIGRATIONS } from "../db/migrations/index.js";
import { MEMORY_DATABASE, openDatabase } from "../db/open.js";
import { ALBORZ, call, signIn, testServer, ZAGROS } from "../testing/harness.js";
import { administrationSchema } from "./migration.js";

describe("group administration", () => {
  let app: FastifyInstance;
  let admin: string;
  beforeEach(async () => {
    ({ app } = await testServer());
    admin = (await signIn(app, ALBORZ, `admin@${ALBORZ}`)).accessToken;
  });
  afterEach(() => app.close());

  const idOf = (local: string) => app.devserver.users.findByEmail(ALBORZ, `${local}@${ALBORZ}`)!.id;
  const send = (method: "GET" | "POST" | "PATCH" | "DELETE", url: string, body?: unknown) => call(app, method, ALBORZ, url, { token: admin, body });
  const create = async (body: Record<string, unknown>) => {
    const response = await send("POST", "/v1/groups", body);
    return { status: response.statusCode, body: response.json() };
  };

  it.each([
    { case: "a Latin name gets a path made from it", body: { name: "  Design Team!  " }, path: "design-team" },
    { case: "a Persian name keeps the path sent", body: { name: "طراحی", path: "g-3f1c2b9e" }, path: "g-3f1c2b9e" },
    { case: "a dotted path is kept", body: { name: "پشتیبانی", path: "support.tier-2" }, path: "support.tier-2" },
  ])("$case", async ({ body, path }) => {
    const { status, body: group } = await create({ description: "  ", ...body });
    expect(status).toBe(201);
    expect(group).toEqual({ id: expect.any(String), path, name: body.name.trim(), description: null, avatarUrl: null, memberCount: 0 });
  });

  it.each([
    { case: "a Persian name without a path", body: { name: "طراحی" }, status: 422 },
    { case: "a path another group has", body: { name: "فنی دوم", path: "tech-team" }, status: 409 },
    { case: "a path with blanks", body: { name: "Ops", path: "ops team" }, status: 400 },
    { case: "a one-letter name", body: { name: " x " }, status: 400 },
  ])("refuses $case", async ({ body, status }) => {
    expect((await create(body)).status).toBe(status);
  });

  it("lets two groups share a Persian name under different paths, and lists both in the directory", async () => {
    await create({ name: "تیم فنی", path: "tech-team-2" });
    const user = (await signIn(app, ALBORZ, `user1@${ALBORZ}`)).accessToken;
    const listed = (await call(app, "GET", ALBORZ, `/v1/groups?search=${encodeURIComponent("تیم فنی")}`, { token: user })).json();
    expect(listed.items.map((group: { name: string }) => group.name)).toEqual(["تیم فنی", "تیم فنی"]);
  });

  it("edits a group, clearing its picture with null, and deletes it once", async () => {
    const { body: group } = await create({ name: "Ops", description: "x" });
    const withPicture = await send("PATCH", `/v1/groups/${group.id}`, { name: "Operations", description: "", avatarUrl: "https://cdn.example/a.webp" });
    expect(withPicture.json()).toMatchObject({ name: "Operations", description: null, avatarUrl: "https://cdn.example/a.webp", path: "ops" });
    expect((await send("PATCH", `/v1/groups/${group.id}`, { name: "Operations", description: null, avatarUrl: null })).json().avatarUrl).toBeNull();
    expect((await send("PATCH", `/v1/groups/${group.id}`, { name: "Operations", description: null, avatarUrl: "javascript:alert(1)" })).statusCode).toBe(400);
    expect((await send("DELETE", `/v1/groups/${group.id}`)).statusCode).toBe(204);
    expect((await send("DELETE", `/v1/groups/${group.id}`)).statusCode).toBe(404);
    expect((await send("PATCH", `/v1/groups/${group.id}`, { name: "Operations", description: null, avatarUrl: null })).statusCode).toBe(404);
  });

  it("adds members with a role, refuses a second membership, changes roles and removes once", async () => {
    const { body: group } = await create({ name: "Ops" });
    const members = `/v1/groups/${group.id}/members`;
    const added = await send("POST", members, { userId: idOf("user1"), role: "sender" });
    expect(added.statusCode).toBe(201);
    expect(added.json()).toEqual({ id: expect.any(String), userId: idOf("user1"), role: "sender", user: { id: idOf("user1"), fullName: "علی رضایی", avatarUrl: null } });
    expect((await send("POST", members, { userId: idOf("user1"), role: "reader" })).json().code).toBe("CONFLICT");
    await send("POST", members, { userId: idOf("user2"), role: "reader" });

    const page = (await send("GET", `${members}?page=1&limit=100`)).json();
    expect(page.items.map((member: { user: { fullName: string }; role: string }) => [member.user.fullName, member.role])).toEqual([
      ["علی رضایی", "sender"],
      ["مریم حسینی", "reader"],
    ]);
    expect(page.pageInfo).toEqual({ page: 1, limit: 100, total: 2 });
    expect((await send("GET", `${members}?page=2&limit=1`)).json().items).toHaveLength(1);

    const memberId = added.json().id as string;
    expect((await send("PATCH", `${members}/${memberId}`, { role: "admin" })).json().role).toBe("admin");
    expect((await send("PATCH", `${members}/${memberId}`, { role: "owner" })).statusCode).toBe(400);
    expect((await send("DELETE", `${members}/${memberId}`)).statusCode).toBe(204);
    expect((await send("DELETE", `${members}/${memberId}`)).statusCode).toBe(404);
    expect((await send("GET", "/v1/groups?search=Ops")).json().items[0].memberCount).toBe(1);
  });

  it.each([
    { case: "a deleted person", userId: () => "deleted", status: 422 },
    { case: "another organization's person", userId: (app: FastifyInstance) => app.devserver.users.findByEmail(ZAGROS, `user1@${ZAGROS}`)!.id, status: 422 },
    { case: "a text that is not an id", userId: () => "user1", status: 400 },
  ])("refuses to add $case", async ({ userId, status }) => {
    const { body: group } = await create({ name: "Ops" });
    let id = userId(app);
    if (id === "deleted") {
      id = idOf("user3");
      await send("DELETE", `/v1/admin/users/${id}`);
    }
    expect((await send("POST", `/v1/groups/${group.id}/members`, { userId: id, role: "reader" })).statusCode).toBe(status);
  });

});

describe("the administration migration", () => {
  it("keeps existing groups with their members, each under a path of its own, and every person active", () => {
    const now = () => "2026-12-15T00:00:00.000Z";
    const db = openDatabase(MEMORY_DATABASE, now, MIGRATIONS.filter((migration) => migration.version < administrationSchema.version));
    db.exec(`
      INSERT INTO organizations VALUES ('a.localhost', 'A', NULL, 'x');
      INSERT INTO users (id, organization_id, email, role, password_hash, created_at, updated_at) VALUES ('u1', 'a.localhost', 'u1@a', 'user', 'h', 'x', 'x');
      INSERT INTO groups (id, organization_id, name, created_at, updated_at) VALUES ('g1', 'a.localhost', 'گروه', 'x', 'x');
      INSERT INTO group_members VALUES ('m1', 'g1', 'u1', 'sender');`);
    migrate(db, MIGRATIONS, now);
    expect(db.prepare("SELECT id, path, name FROM groups").all()).toEqual([{ id: "g1", path: "g-g1", name: "گروه" }]);
    expect(db.prepare("SELECT id, group_id AS groupId, user_id AS userId, role FROM group_members").all()).toEqual([{ id: "m1", groupId: "g1", userId: "u1", role: "sender" }]);
    expect(db.prepare("SELECT is_active AS isActive, deleted_at AS deletedAt FROM users").all()).toEqual([{ isActive: 1, deletedAt: null }]);
    // The members follow their group's deletion as before.
    db.exec("DELETE FROM groups");
    expect(db.prepare("SELECT COUNT(*) AS n FROM group_members").get()).toEqual({ n: 0 });
    db.close();
  });
});
