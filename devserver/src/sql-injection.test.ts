import type { FastifyInstance, LightMyRequestResponse } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { AuthResponse } from "./auth/session-tokens.js";
import { ALBORZ, call, hostHeader, signIn, testServer } from "./testing/harness.js";

const HOSTILE = [
  "'; DROP TABLE users; --",
  '" OR "1"="1',
  "admin@alborz.localhost' --",
  "x'); DELETE FROM sessions; SELECT ('",
  "1; UPDATE users SET role = 'admin'",
];

/** Sends a mail to the signed-in person themselves, with the given fields. */
async function sendMailToSelf(app: FastifyInstance, token: string, fields: Record<string, unknown>) {
  const me = (await call(app, "GET", ALBORZ, "/v1/me", { token })).json() as { id: string };
  return call(app, "POST", ALBORZ, "/v1/mail/messages", { token, body: { subject: "x", body: "x", to: [me.id], ...fields } });
}

/** Every text the devserver takes from a request, each given every hostile value. */
const FIELDS: {
  name: string;
  /** `adminToken` belongs to the organization's administrator, for the administration calls. */
  send: (app: FastifyInstance, value: string, token: string, adminToken: string) => Promise<LightMyRequestResponse>;
  status: number;
}[] = [
  { name: "login email", status: 401, send: (app, v) => call(app, "POST", ALBORZ, "/v1/auth/login", { body: { email: v, password: "braxo-demo" } }) },
  { name: "login password", status: 401, send: (app, v) => call(app, "POST", ALBORZ, "/v1/auth/login", { body: { email: "admin@alborz.localhost", password: v } }) },
  { name: "refresh token", status: 401, send: (app, v) => call(app, "POST", ALBORZ, "/v1/auth/refresh", { body: { refreshToken: v } }) },
  { name: "one-time code phone", status: 400, send: (app, v) => call(app, "POST", ALBORZ, "/v1/auth/otp/send", { body: { phone: v } }) },
  { name: "one-time code", status: 400, send: (app, v) => call(app, "POST", ALBORZ, "/v1/auth/otp/verify", { body: { phone: "09120000001", code: v } }) },
  { name: "identity redirectTo", status: 400, send: (app, v) => call(app, "GET", ALBORZ, `/v1/auth/google/url?redirectTo=${encodeURIComponent(v)}`) },
  { name: "identity callback code", status: 401, send: (app, v) => call(app, "POST", ALBORZ, "/v1/auth/google/callback", { body: { code: v, state: "s" } }) },
  { name: "identity callback state", status: 401, send: (app, v) => call(app, "POST", ALBORZ, "/v1/auth/google/callback", { body: { code: "c", state: v } }) },
  { name: "identity page state", status: 410, send: (app, v) => app.inject({ url: `/dev/identity-provider?state=${encodeURIComponent(v)}`, headers: hostHeader(ALBORZ) }) },
  {
    name: "identity form person",
    status: 400,
    send: (app, v) =>
      app.inject({
        method: "POST",
        url: "/dev/identity-provider",
        headers: { ...hostHeader(ALBORZ), "content-type": "application/x-www-form-urlencoded" },
        payload: new URLSearchParams({ state: v, userId: v }).toString(),
      }),
  },
  { name: "current password", status: 400, send: (app, v, t) => call(app, "POST", ALBORZ, "/v1/auth/change-password", { token: t, body: { currentPassword: v, newPassword: "long-enough-pw" } }) },
  { name: "profile phone", status: 400, send: (app, v, t) => call(app, "PATCH", ALBORZ, "/v1/me", { token: t, body: { phone: v } }) },
  { name: "profile theme", status: 400, send: (app, v, t) => call(app, "PATCH", ALBORZ, "/v1/me", { token: t, body: { theme: v } }) },
  { name: "profile avatar URL", status: 200, send: (app, v, t) => call(app, "PATCH", ALBORZ, "/v1/me", { token: t, body: { avatarUrl: `https://cdn.example/${encodeURIComponent(v)}` } }) },
  { name: "directory domain", status: 400, send: (app, v) => app.inject({ url: `/api/runtime-config?domain=${encodeURIComponent(v)}`, headers: { host: "127.0.0.1:8787" } }) },
  { name: "Host header", status: 404, send: (app, v) => app.inject({ url: "/v1/me", headers: { host: v.replaceAll(" ", "") } }) },
  { name: "directory search", status: 200, send: (app, v, t) => call(app, "GET", ALBORZ, `/v1/users?search=${encodeURIComponent(v)}`, { token: t }) },
  { name: "group search", status: 200, send: (app, v, t) => call(app, "GET", ALBORZ, `/v1/groups?search=${encodeURIComponent(v)}`, { token: t }) },
  { name: "administered people search", status: 200, send: (app, v, _t, a) => call(app, "GET", ALBORZ, `/v1/admin/users?search=${encodeURIComponent(v)}`, { token: a }) },
  { name: "administered person id", status: 404, send: (app, v, _t, a) => call(app, "PATCH", ALBORZ, `/v1/admin/users/${encodeURIComponent(v)}`, { token: a, body: { isActive: false } }) },
  { name: "new person e-mail", status: 400, send: (app, v, _t, a) => call(app, "POST", ALBORZ, "/v1/admin/users", { token: a, body: { fullName: "x y", email: v, password: "long-enough", role: "user" } }) },
  { name: "group path", status: 400, send: (app, v, _t, a) => call(app, "POST", ALBORZ, "/v1/groups", { token: a, body: { name: "گروه", path: v } }) },
  { name: "group member id", status: 404, send: (app, v, _t, a) => call(app, "DELETE", ALBORZ, `/v1/groups/${encodeURIComponent(v)}/members/${encodeURIComponent(v)}`, { token: a }) },
  { name: "drive search", status: 200, send: (app, v, t) => call(app, "GET", ALBORZ, `/v1/drive/nodes?page=1&limit=30&search=${encodeURIComponent(v)}`, { token: t }) },
  { name: "drive folder search", status: 200, send: (app, v, t) => call(app, "GET", ALBORZ, `/v1/drive/folders/search?q=${encodeURIComponent(v)}&limit=100`, { token: t }) },
  { name: "drive folder name", status: 201, send: (app, v, t) => call(app, "POST", ALBORZ, "/v1/drive/folders", { token: t, body: { parentId: null, name: v } }) },
  { name: "drive transfer ticket", status: 410, send: (app, v, t) => call(app, "POST", ALBORZ, "/v1/drive/transferred-files", { token: t, body: { files: [{ ticket: v, name: "x.pdf" }] } }) },
  { name: "mail search", status: 200, send: (app, v, t) => call(app, "GET", ALBORZ, `/v1/mail/messages?mailbox=inbox&search=${encodeURIComponent(v)}`, { token: t }) },
  { name: "mail tag filter", status: 400, send: (app, v, t) => call(app, "GET", ALBORZ, `/v1/mail/messages?tagIds=${encodeURIComponent(v)}`, { token: t }) },
  { name: "mail subject, body and tag", status: 201, send: (app, v, t) => sendMailToSelf(app, t, { subject: v, body: v, tags: [v.slice(0, 50)] }) },
  { name: "mail recipient", status: 400, send: (app, v, t) => sendMailToSelf(app, t, { to: [v] }) },
  { name: "message key", status: 400, send: (app, v, t) => call(app, "PUT", ALBORZ, "/v1/me/encryption-key", { token: t, body: { encryptionPublicKey: v } }) },
  { name: "archive name", status: 404, send: (app, v) => app.inject({ url: `/downloads/${encodeURIComponent(v)}` }) },
];

describe("hostile text in every field", () => {
  let app: FastifyInstance;
  let session: AuthResponse;
  let adminSession: AuthResponse;
  const census = () =>
    app.devserver.db
      .prepare(
        `SELECT (SELECT count(*) FROM organizations) AS organizations, (SELECT count(*) FROM users) AS users,
                (SELECT count(*) FROM users WHERE role = 'admin') AS admins,
                (SELECT count(*) FROM sessions WHERE revoked_at IS NULL) AS sessions`,
      )
      .get();

  beforeAll(async () => {
    ({ app } = await testServer());
    session = await signIn(app, ALBORZ, "user1@alborz.localhost");
    adminSession = await signIn(app, ALBORZ, "admin@alborz.localhost");
  });
  afterAll(() => app.close());

  const rows = FIELDS.flatMap((field) => HOSTILE.map((value) => ({ ...field, value })));

  it.each(rows)("$name given $value is answered as plain data", async ({ send, value, status }) => {
    const before = census();
    const response = await send(app, value, session.accessToken, adminSession.accessToken);
    expect(response.statusCode).toBe(status);
    expect(census()).toEqual(before);
  });

  // The server keeps HTML as data; every client's sanitizer drops the classes (see web/core/html).
  it("stores a mail body naming the app's full-window classes exactly as sent", async () => {
    const body = '<div class="dialog-overlay"><p class="viewer">x</p></div>';
    const sent = await sendMailToSelf(app, session.accessToken, { body });
    expect(sent.statusCode).toBe(201);
    const stored = await call(app, "GET", ALBORZ, `/v1/mail/messages/${(sent.json() as { id: string }).id}`, { token: session.accessToken });
    expect(stored.json()).toMatchObject({ body, snippet: "x" });
  });

  it.each(HOSTILE)("stores %s in free-text profile fields exactly as sent", async (value) => {
    const response = await call(app, "PATCH", ALBORZ, "/v1/me", {
      token: session.accessToken,
      body: { fullName: value, unit: value },
    });
    expect(response.statusCode).toBe(200);
    expect(response.json()).toMatchObject({ fullName: value.trim(), unit: value.trim() });
    expect(census()).toEqual({ organizations: 2, users: 10, admins: 2, sessions: 2 });
  });
});
