import type { FastifyInstance } from "fastify";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { WebSocket } from "ws";
import { ALBORZ, call, signIn, testServer, ZAGROS } from "../testing/harness.js";

const TEMPORARY = "Temp-pass-2026";

describe("user administration", () => {
  let app: FastifyInstance;
  let admin: string;
  beforeEach(async () => {
    ({ app } = await testServer());
    admin = (await signIn(app, ALBORZ, `admin@${ALBORZ}`)).accessToken;
  });
  afterEach(() => app.close());

  const idOf = (local: string, domain = ALBORZ) => app.devserver.users.findByEmail(domain, `${local}@${domain}`)!.id;
  const adminCall = (method: "GET" | "POST" | "PATCH" | "DELETE", url: string, body?: unknown, token = admin) =>
    call(app, method, ALBORZ, url, { token, body });
  const newPerson = (fields: Record<string, unknown> = {}) =>
    adminCall("POST", "/v1/admin/users", { fullName: "نیما تازه", email: "nima@alborz.localhost", password: TEMPORARY, phone: "", unit: "", role: "user", ...fields });
  /** A stand-in live socket in the registry, as a signed-in page would hold. */
  const liveSocketOf = (local: string) => {
    const closes: [number, string][] = [];
    const socket = { once: () => {}, close: (code: number, reason: string) => closes.push([code, reason]) } as unknown as WebSocket;
    app.devserver.liveSockets.add(socket, { channel: "chat", organizationId: ALBORZ, userId: idOf(local), sessionId: "s" });
    return closes;
  };

  it.each([
    { query: "?page=1&limit=10", names: ["رضا کریمی", "زهرا محمدی", "سارا احمدی", "علی رضایی", "مریم حسینی"], total: 5 },
    { query: "?page=2&limit=2", names: ["سارا احمدی", "علی رضایی"], total: 5 },
    { query: `?search=${encodeURIComponent(" رضا ")}`, names: ["رضا کریمی", "علی رضایی"], total: 2 },
    { query: "?search=09120000004", names: ["زهرا محمدی"], total: 1 },
    // LIKE's wildcards and escape are searched for as themselves.
    { query: `?search=${encodeURIComponent("%")}`, names: [], total: 0 },
    { query: `?search=${encodeURIComponent("user_")}`, names: [], total: 0 },
    { query: `?search=${encodeURIComponent("\\")}`, names: [], total: 0 },
  ])("lists the organization's people for $query", async ({ query, names, total }) => {
    const response = await adminCall("GET", `/v1/admin/users${query}`);
    expect(response.statusCode).toBe(200);
    const body = response.json();
    expect(body.items.map((user: { fullName: string }) => user.fullName)).toEqual(names);
    expect(body.pageInfo.total).toBe(total);
  });

  it("lists each person with role, switch and contact fields, never a password", async () => {
    const body = (await adminCall("GET", "/v1/admin/users?search=user1%40")).json();
    expect(body.items).toEqual([
      { id: idOf("user1"), fullName: "علی رضایی", email: `user1@${ALBORZ}`, phone: "09120000001", unit: null, role: "user", isActive: true, avatarUrl: null },
    ]);
  });

  it("adds a person who must change the temporary password at first sign-in", async () => {
    const response = await newPerson({ email: " Nima@Alborz.localhost ", unit: " فناوری ", phone: "09121111111" });
    expect(response.statusCode).toBe(201);
    expect(response.json()).toEqual({
      id: expect.any(String), fullName: "نیما تازه", email: "nima@alborz.localhost", phone: "09121111111", unit: "فناوری", role: "user", isActive: true, avatarUrl: null,
    });
    const session = await signIn(app, ALBORZ, "nima@alborz.localhost", TEMPORARY);
    expect(session.user.mustChangePassword).toBe(true);
    expect((await call(app, "GET", ALBORZ, "/v1/users", { token: session.accessToken })).json().code).toBe("PASSWORD_CHANGE_REQUIRED");
  });

  it.each([
    { case: "an e-mail already used", fields: { email: `USER1@${ALBORZ}` }, status: 409, pointer: "/email" },
    { case: "a mobile number already used", fields: { phone: "09120000002" }, status: 409, pointer: "/phone" },
    { case: "a short password", fields: { password: "short" }, status: 400, pointer: "/password" },
    { case: "a one-letter name", fields: { fullName: " ن " }, status: 400, pointer: "/fullName" },
    { case: "an invalid e-mail", fields: { email: "nima" }, status: 400, pointer: "/email" },
    { case: "an unknown role", fields: { role: "owner" }, status: 400, pointer: "/role" },
  ])("refuses to add a person with $case", async ({ fields, status, pointer }) => {
    const response = await newPerson(fields);
    expect(response.statusCode).toBe(status);
    expect(response.json().errors).toEqual([expect.objectContaining({ pointer })]);
  });

  it("edits a person's details and refuses another person's e-mail", async () => {
    const id = idOf("user2");
    const edited = await adminCall("PATCH", `/v1/admin/users/${id}`, { fullName: "مریم حسینی‌نژاد", email: "maryam@alborz.localhost", phone: "", unit: "مالی", role: "admin" });
    expect(edited.statusCode).toBe(200);
    expect(edited.json()).toMatchObject({ fullName: "مریم حسینی‌نژاد", email: "maryam@alborz.localhost", phone: null, unit: "مالی", role: "admin" });
    const taken = await adminCall("PATCH", `/v1/admin/users/${id}`, { email: `user3@${ALBORZ}` });
    expect(taken.statusCode).toBe(409);
    expect((await adminCall("PATCH", `/v1/admin/users/${id}`, { isActive: false, role: "user" })).statusCode).toBe(400);
  });

  it("switching a person off ends their sessions and sockets and refuses their sign-in until switched on", async () => {
    const session = await signIn(app, ALBORZ, `user1@${ALBORZ}`);
    const closes = liveSocketOf("user1");
    const off = await adminCall("PATCH", `/v1/admin/users/${idOf("user1")}`, { isActive: false });
    expect(off.json().isActive).toBe(false);
    expect(closes).toEqual([[4001, "SESSION_REVOKED"]]);
    expect((await call(app, "GET", ALBORZ, "/v1/me", { token: session.accessToken })).json().code).toBe("SESSION_REVOKED");
    expect((await call(app, "POST", ALBORZ, "/v1/auth/refresh", { body: { refreshToken: session.refreshToken } })).statusCode).toBe(401);
    const refused = await call(app, "POST", ALBORZ, "/v1/auth/login", { body: { email: `user1@${ALBORZ}`, password: "braxo-demo" } });
    expect(refused.json().code).toBe("FORBIDDEN");

    await adminCall("PATCH", `/v1/admin/users/${idOf("user1")}`, { isActive: true });
    await expect(signIn(app, ALBORZ, `user1@${ALBORZ}`)).resolves.toMatchObject({ user: { email: `user1@${ALBORZ}` } });
  });

  it("setting a password ends the person's sessions and makes them choose a new one", async () => {
    const session = await signIn(app, ALBORZ, `user1@${ALBORZ}`);
    const closes = liveSocketOf("user1");
    const response = await adminCall("POST", `/v1/admin/users/${idOf("user1")}/password`, { password: TEMPORARY });
    expect(response.statusCode).toBe(204);
    expect(closes).toEqual([[4001, "SESSION_REVOKED"]]);
    expect((await call(app, "GET", ALBORZ, "/v1/me", { token: session.accessToken })).statusCode).toBe(401);
    expect((await signIn(app, ALBORZ, `user1@${ALBORZ}`, TEMPORARY)).user.mustChangePassword).toBe(true);
  });

  it.each([
    { case: "the administrator's own", who: "admin", password: TEMPORARY, status: 403 },
    { case: "a too long", who: "user1", password: "x".repeat(201), status: 400 },
    { case: "an unknown person's", who: "unknown", password: TEMPORARY, status: 404 },
  ])("refuses to set $case password", async ({ who, password, status }) => {
    const id = who === "unknown" ? "00000000-0000-4000-8000-000000000000" : idOf(who);
    expect((await adminCall("POST", `/v1/admin/users/${id}/password`, { password })).statusCode).toBe(status);
  });

  it("deleting keeps what the person wrote, signs them out for good and frees their e-mail", async () => {
    const id = idOf("user1");
    const messagesOf = () => (app.devserver.db.prepare("SELECT COUNT(*) AS n FROM chat_messages WHERE sender_id = ?").get(id) as { n: number }).n;
    const written = messagesOf();
    expect(written).toBeGreaterThan(0);
    const session = await signIn(app, ALBORZ, `user1@${ALBORZ}`);
    const closes = liveSocketOf("user1");

    expect((await adminCall("DELETE", `/v1/admin/users/${id}`)).statusCode).toBe(204);
    expect(messagesOf()).toBe(written);
    expect(closes).toEqual([[4001, "SESSION_REVOKED"]]);
    expect((await call(app, "GET", ALBORZ, "/v1/me", { token: session.accessToken })).statusCode).toBe(401);
    expect((await call(app, "POST", ALBORZ, "/v1/auth/login", { body: { email: `user1@${ALBORZ}`, password: "braxo-demo" } })).statusCode).toBe(401);
    const directory = (await adminCall("GET", "/v1/users?limit=100")).json();
    expect(directory.items.map((user: { id: string }) => user.id)).not.toContain(id);
    const members = app.devserver.db.prepare("SELECT COUNT(*) AS n FROM group_members WHERE user_id = ?").get(id) as { n: number };
    expect(members.n).toBe(0);

    expect((await adminCall("DELETE", `/v1/admin/users/${id}`)).statusCode).toBe(404);
    expect((await adminCall("PATCH", `/v1/admin/users/${id}`, { isActive: true })).statusCode).toBe(404);
    expect((await newPerson({ email: `user1@${ALBORZ}`, phone: "09120000001" })).statusCode).toBe(201);
  });

  it.each([
    { change: "demoted", send: (id: string) => ["PATCH", `/v1/admin/users/${id}`, { role: "user" }] as const },
    { change: "switched off", send: (id: string) => ["PATCH", `/v1/admin/users/${id}`, { isActive: false }] as const },
    { change: "deleted", send: (id: string) => ["DELETE", `/v1/admin/users/${id}`, undefined] as const },
  ])("the last active administrator cannot be $change, another one can", async ({ send }) => {
    const adminId = idOf("admin");
    const [method, url, body] = send(adminId);
    const refused = await adminCall(method, url, body);
    expect(refused.statusCode).toBe(422);
    expect(refused.json().code).toBe("UNPROCESSABLE");
    expect((await adminCall("GET", "/v1/admin/users?search=admin%40")).json().items[0]).toMatchObject({ role: "admin", isActive: true });

    await adminCall("PATCH", `/v1/admin/users/${idOf("user2")}`, { role: "admin" });
    const [method2, url2, body2] = send(idOf("user2"));
    expect((await adminCall(method2, url2, body2)).statusCode).toBeLessThan(300);
  });

  it("a switched-off administrator does not count as the one that remains", async () => {
    await adminCall("PATCH", `/v1/admin/users/${idOf("user2")}`, { role: "admin" });
    await adminCall("PATCH", `/v1/admin/users/${idOf("user2")}`, { isActive: false });
    expect((await adminCall("PATCH", `/v1/admin/users/${idOf("admin")}`, { role: "user" })).statusCode).toBe(422);
  });

  it("reads the role on every request, so a demoted administrator is refused at once", async () => {
    await adminCall("PATCH", `/v1/admin/users/${idOf("user2")}`, { role: "admin" });
    const second = (await signIn(app, ALBORZ, `user2@${ALBORZ}`)).accessToken;
    expect((await adminCall("GET", "/v1/admin/users", undefined, second)).statusCode).toBe(200);
    await adminCall("PATCH", `/v1/admin/users/${idOf("user2")}`, { role: "user" });
    expect((await adminCall("GET", "/v1/admin/users", undefined, second)).statusCode).toBe(403);
  });

  it("never reaches another organization's people", async () => {
    const other = idOf("user1", ZAGROS);
    expect((await adminCall("PATCH", `/v1/admin/users/${other}`, { isActive: false })).statusCode).toBe(404);
    expect((await adminCall("DELETE", `/v1/admin/users/${other}`)).statusCode).toBe(404);
    expect((await adminCall("POST", `/v1/admin/users/${other}/password`, { password: TEMPORARY })).statusCode).toBe(404);
  });
});
