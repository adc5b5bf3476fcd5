import type { FastifyInstance } from "fastify";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { AuthResponse } from "../auth/session-tokens.js";
import { ALBORZ, call, hostHeader, signIn, testServer, ZAGROS } from "../testing/harness.js";
import type { FakeClock } from "../testing/fake-clock.js";
import { AVATAR_MAX_BYTES } from "./avatars.js";

let app: FastifyInstance;
let clock: FakeClock;
let user1: AuthResponse;

beforeEach(async () => {
  ({ app, clock } = await testServer());
  user1 = await signIn(app, ALBORZ, "user1@alborz.localhost");
});
afterEach(() => app.close());

type Method = "GET" | "POST" | "PATCH" | "PUT" | "DELETE";
const as = (who: AuthResponse, method: Method, url: string, body?: unknown, domain = ALBORZ) =>
  call(app, method, domain, url, { token: who.accessToken, body });
/** The path of an absolute address the devserver made, for `inject`. */
const pathOf = (url: string) => {
  const parsed = new URL(url);
  return `${parsed.pathname}${parsed.search}`;
};

describe("notification preferences", () => {
  it("lists the catalogue with a mandatory and a managed pair", async () => {
    const adapters = (await as(user1, "GET", "/v1/notifications/me/adapters")).json();
    expect(adapters.channels.map((c: { id: string }) => c.id)).toEqual(["desktop-stream", "browser-stream", "messenger", "email", "sms"]);
    expect(adapters.policies).toContainEqual({
      eventKind: "management.notice.created",
      channelId: "desktop-stream",
      available: true,
      mandatory: true,
      personOverrideAllowed: true,
      defaultEnabled: true,
    });
    expect(adapters.policies).toContainEqual(expect.objectContaining({ eventKind: "chat.call.rang", channelId: "browser-stream", personOverrideAllowed: false }));
  });

  it("replaces the overrides whole and answers what it keeps", async () => {
    const overrides = [{ eventKind: "chat.message.received", channelId: "desktop-stream", enabled: false }];
    expect((await as(user1, "PUT", "/v1/notifications/me/preferences", { overrides })).json()).toEqual({ overrides });
    await as(user1, "PUT", "/v1/notifications/me/preferences", { overrides: [] });
    expect((await as(user1, "GET", "/v1/notifications/me/preferences")).json()).toEqual({ overrides: [] });
  });

  const ok = { eventKind: "mail.message.received", channelId: "messenger", enabled: true };
  it.each([
    ["a mandatory pair", { eventKind: "management.notice.created", channelId: "desktop-stream", enabled: false }, "is mandatory and cannot be overridden"],
    ["a pair the organization manages", { eventKind: "chat.call.rang", channelId: "browser-stream", enabled: false }, "is managed by the organization and cannot be overridden"],
    ["an unknown event kind", { eventKind: "chat.nonsense", channelId: "desktop-stream", enabled: false }, "names no available event kind and channel"],
    ["an unavailable channel", { eventKind: "mail.message.received", channelId: "sms", enabled: true }, "names no available event kind and channel"],
    ["a repeated pair", ok, "repeats an event kind and channel given before"],
  ])("refuses %s with a pointer to it and keeps what was stored", async (_name, bad, detail) => {
    await as(user1, "PUT", "/v1/notifications/me/preferences", { overrides: [ok] });
    const refused = await as(user1, "PUT", "/v1/notifications/me/preferences", { overrides: [ok, bad] });
    expect(refused.statusCode).toBe(400);
    expect(refused.json().errors).toEqual([{ pointer: "/overrides/1", detail }]);
    expect((await as(user1, "GET", "/v1/notifications/me/preferences")).json()).toEqual({ overrides: [ok] });
  });
});

describe("messenger links", () => {
  const messengers = async () => (await as(user1, "GET", "/v1/notifications/me/messengers")).json().items;
  const linkCode = async () => {
    const answer = await as(user1, "POST", "/v1/notifications/me/messengers/bale/link-tokens");
    expect(answer.statusCode).toBe(201);
    const deepLink: string = answer.json().deepLink;
    expect(deepLink).toMatch(/^https:\/\/ble\.ir\/braxo_notice_bot\?start=[A-Za-z0-9_-]{32}$/);
    return new URL(deepLink).searchParams.get("start")!;
  };
  const complete = (token: string) =>
    app.inject({ method: "POST", url: "/dev/messenger-link", headers: { ...hostHeader(ALBORZ), "content-type": "application/x-www-form-urlencoded" }, payload: new URLSearchParams({ token, chatId: "4242" }).toString() });

  it("links through the development page once, then switches and disconnects", async () => {
    expect(await messengers()).toEqual([
      { messenger: "bale", configured: true, linked: false, isEnabled: false, chatId: null },
      { messenger: "telegram", configured: false, linked: false, isEnabled: false, chatId: null },
    ]);
    const token = await linkCode();
    const page = await app.inject({ method: "GET", url: `/dev/messenger-link?start=${token}`, headers: hostHeader(ALBORZ) });
    expect(page.body).toContain(`value="${token}"`);
    expect((await complete(token)).statusCode).toBe(200);
    expect((await messengers())[0]).toEqual({ messenger: "bale", configured: true, linked: true, isEnabled: true, chatId: "4242" });
    expect((await complete(token)).statusCode).toBe(410);

    expect((await as(user1, "PATCH", "/v1/notifications/me/messengers/bale", { isEnabled: false })).json()).toEqual({ messenger: "bale", isEnabled: false });
    expect((await messengers())[0]).toMatchObject({ linked: true, isEnabled: false });
    expect((await as(user1, "DELETE", "/v1/notifications/me/messengers/bale")).statusCode).toBe(204);
    expect((await as(user1, "PATCH", "/v1/notifications/me/messengers/bale", { isEnabled: true })).statusCode).toBe(404);
  });

  it.each([
    ["an expired code", async (token: string) => (clock.advanceSeconds(10 * 60), token)],
    ["a made-up code", async () => "x".repeat(32)],
  ])("refuses %s", async (_name, spoil) => {
    const token = await spoil(await linkCode());
    expect((await complete(token)).statusCode).toBe(410);
    expect((await messengers())[0]).toMatchObject({ linked: false });
  });

  it("offers no code for a messenger without a bot", async () => {
    expect((await as(user1, "POST", "/v1/notifications/me/messengers/telegram/link-tokens")).json().code).toBe("UNPROCESSABLE");
  });
});

describe("pictures", () => {
  const ticket = async (who: AuthResponse, contentType: string, contentLength: number) =>
    as(who, "POST", "/v1/avatars/uploads", { contentType, contentLength });
  const put = (uploadUrl: string, type: string, body: Buffer) =>
    app.inject({ method: "PUT", url: pathOf(uploadUrl), headers: { ...hostHeader(ALBORZ), "content-type": type }, payload: body });

  it("stores an upload once and serves it to anyone with its own type and nosniff", async () => {
    const png = Buffer.from([0x89, 0x50, 0x4e, 0x47, 1, 2, 3]);
    const answer = (await ticket(user1, "image/png", png.length)).json();
    expect(answer).toMatchObject({ method: "PUT", headers: { "Content-Type": "image/png" } });
    expect((await put(answer.uploadUrl, "image/png", png)).statusCode).toBe(204);
    expect((await put(answer.uploadUrl, "image/png", png)).statusCode).toBe(410);

    const served = await app.inject({ method: "GET", url: pathOf(answer.publicUrl), headers: hostHeader(ALBORZ) });
    expect(served.headers["content-type"]).toBe("image/png");
    expect(served.headers["x-content-type-options"]).toBe("nosniff");
    expect(served.rawPayload.equals(png)).toBe(true);
  });

  it.each([
    ["another type than the ticket's", "image/jpeg", 7],
    ["a byte fewer than announced", "image/png", 6],
  ])("refuses %s", async (_name, type, length) => {
    const answer = (await ticket(user1, "image/png", 7)).json();
    expect((await put(answer.uploadUrl, type, Buffer.alloc(length))).statusCode).toBe(422);
  });

  it.each([
    ["exactly 5 MiB", AVATAR_MAX_BYTES, 201],
    ["5 MiB and one byte", AVATAR_MAX_BYTES + 1, 400],
    ["a type that is not a picture", 10, 400],
  ])("asks for a ticket of %s", async (name, length, status) => {
    const type = name.includes("type") ? "image/svg+xml" : "image/webp";
    expect((await ticket(user1, type, length)).statusCode).toBe(status);
  });

  it("refuses a made-up upload token", async () => {
    const answer = (await ticket(user1, "image/png", 3)).json();
    const forged = answer.uploadUrl.replace(/token=.*/, "token=forged");
    expect((await put(forged, "image/png", Buffer.alloc(3))).statusCode).toBe(404);
  });

  it("deletes only the caller's own pictures", async () => {
    const user2 = await signIn(app, ALBORZ, "user2@alborz.localhost");
    const answer = (await ticket(user1, "image/gif", 3)).json();
    await put(answer.uploadUrl, "image/gif", Buffer.alloc(3));
    const remove = (who: AuthResponse, url: string) => as(who, "DELETE", `/v1/avatars?url=${encodeURIComponent(url)}`);
    expect((await remove(user2, answer.publicUrl)).statusCode).toBe(404);
    expect((await remove(user1, "https://elsewhere.example/v1/avatars/files/x")).statusCode).toBe(404);
    expect((await remove(user1, answer.publicUrl)).statusCode).toBe(204);
    expect((await app.inject({ method: "GET", url: pathOf(answer.publicUrl), headers: hostHeader(ALBORZ) })).statusCode).toBe(404);
  });

  it("gives group picture tickets to administrators only", async () => {
    const admin = await signIn(app, ALBORZ, "admin@alborz.localhost");
    const groups = app.devserver.db.prepare("SELECT id FROM groups WHERE organization_id = ? LIMIT 1").get(ALBORZ) as { id: string };
    const body = { contentType: "image/png", contentLength: 10 };
    expect((await as(user1, "POST", `/v1/avatars/groups/${groups.id}/uploads`, body)).statusCode).toBe(403);
    expect((await as(admin, "POST", `/v1/avatars/groups/${groups.id}/uploads`, body)).statusCode).toBe(201);
    expect((await as(admin, "POST", "/v1/avatars/groups/no-such-group/uploads", body)).statusCode).toBe(404);
  });
});

describe("sessions", () => {
  const desktopAgent = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) QtWebEngine/6.4.2 Chrome/102.0.5005.177 Safari/537.36";
  const phoneAgent = "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1";
  const signInWith = async (headers: Record<string, string>) => {
    const answer = await call(app, "POST", ALBORZ, "/v1/auth/login", { body: { email: "user1@alborz.localhost", password: "braxo-demo" }, headers });
    return answer.json() as AuthResponse;
  };

  it("lists the person's devices with fields read from the user agent", async () => {
    const desktop = await signInWith({ "user-agent": desktopAgent, "x-braxo-client": "braxo-desk/0.2.42 linux" });
    await signInWith({ "user-agent": phoneAgent });
    const items = (await as(desktop, "GET", "/v1/me/sessions")).json().items;
    expect(items).toHaveLength(3);
    expect(items.find((s: { isCurrent: boolean }) => s.isCurrent)).toMatchObject({ deviceType: "desktop", browser: "BraxoDesk", os: "Linux" });
    expect(items).toContainEqual(expect.objectContaining({ isCurrent: false, deviceType: "mobile", browser: "Safari 17", os: "iOS 17.0", deviceName: "iPhone" }));
  });

  it("ends another session and closes its door, but never the current one here", async () => {
    const other = await signIn(app, ALBORZ, "user1@alborz.localhost");
    const otherId = (await as(other, "GET", "/v1/me/sessions")).json().items.find((s: { isCurrent: boolean }) => s.isCurrent).id;
    const ownId = (await as(user1, "GET", "/v1/me/sessions")).json().items.find((s: { isCurrent: boolean }) => s.isCurrent).id;
    expect((await as(user1, "DELETE", `/v1/me/sessions/${ownId}`)).json().code).toBe("UNPROCESSABLE");
    const zagros = await signIn(app, ZAGROS, "user1@zagros.localhost");
    expect((await as(zagros, "DELETE", `/v1/me/sessions/${otherId}`, undefined, ZAGROS)).statusCode).toBe(404);

    expect((await as(user1, "DELETE", `/v1/me/sessions/${otherId}`)).statusCode).toBe(204);
    expect((await as(other, "GET", "/v1/me")).json().code).toBe("SESSION_REVOKED");
    expect((await as(user1, "GET", "/v1/me")).statusCode).toBe(200);
  });

  it("ends all other sessions only when asked to keep the current one", async () => {
    const others = [await signIn(app, ALBORZ, "user1@alborz.localhost"), await signIn(app, ALBORZ, "user1@alborz.localhost")];
    expect((await as(user1, "DELETE", "/v1/me/sessions")).json().code).toBe("UNPROCESSABLE");
    expect((await as(others[0]!, "GET", "/v1/me")).statusCode).toBe(200);
    expect((await as(user1, "DELETE", "/v1/me/sessions?except=current")).statusCode).toBe(204);
    for (const other of others) expect((await as(other, "GET", "/v1/me")).statusCode).toBe(401);
    expect((await as(user1, "GET", "/v1/me/sessions")).json().items).toHaveLength(1);
  });
});

describe("API keys", () => {
  it("shows the whole key once and keeps only its digest", async () => {
    const created = await as(user1, "POST", "/v1/api-keys", { name: " کلید گزارش ", description: "", permissions: ["read", "write"] });
    expect(created.statusCode).toBe(201);
    const key = created.json();
    expect(key).toMatchObject({ name: "کلید گزارش", description: null, permissions: ["read", "write"], status: "active", lastUsedAt: null });
    expect(key.plainKey.startsWith(key.keyPrefix)).toBe(true);
    expect(key.maskedKey).not.toContain(key.plainKey.slice(key.keyPrefix.length));

    const { plainKey: _, ...record } = key;
    expect((await as(user1, "GET", "/v1/api-keys")).json().items).toEqual([record]);
    const stored = app.devserver.db.prepare("SELECT key_hash FROM api_keys WHERE id = ?").get(key.id) as { key_hash: string };
    expect(stored.key_hash).not.toContain(key.plainKey);
    expect(JSON.stringify(app.devserver.db.prepare("SELECT * FROM api_keys").all())).not.toContain(key.plainKey);
  });

  it.each([
    ["user1", ["read", "admin"], 403],
    ["user1", ["changelog:write"], 403],
    ["admin", ["read", "admin", "changelog:write"], 201],
    ["user1", [], 400],
    ["user1", ["read", "read"], 400],
  ])("%s asking for %j gets %i", async (local, permissions, status) => {
    const who = local === "user1" ? user1 : await signIn(app, ALBORZ, `${local}@alborz.localhost`);
    expect((await as(who, "POST", "/v1/api-keys", { name: "k", permissions })).statusCode).toBe(status);
  });

  it("revokes a key once; another person's key is not found", async () => {
    const key = (await as(user1, "POST", "/v1/api-keys", { name: "k", permissions: ["read"] })).json();
    const user2 = await signIn(app, ALBORZ, "user2@alborz.localhost");
    expect((await as(user2, "DELETE", `/v1/api-keys/${key.id}`)).statusCode).toBe(404);
    expect((await as(user1, "DELETE", `/v1/api-keys/${key.id}`)).statusCode).toBe(204);
    expect((await as(user1, "DELETE", `/v1/api-keys/${key.id}`)).json().code).toBe("NOT_FOUND");
    expect((await as(user1, "GET", "/v1/api-keys")).json().items[0].status).toBe("revoked");
  });
});

describe("integrations", () => {
  it("keeps the service key write-only and keeps it when none is given", async () => {
    expect((await as(user1, "GET", "/v1/me/integrations")).json()).toEqual({ enabled: false, collectionId: null, hasApiKey: false });
    const saved = await as(user1, "PUT", "/v1/me/integrations", { enabled: true, apiKey: "secret-123", collectionId: "tasks" });
    expect(saved.json()).toEqual({ enabled: true, collectionId: "tasks", hasApiKey: true });
    expect(saved.body).not.toContain("secret-123");
    await as(user1, "PUT", "/v1/me/integrations", { enabled: false, apiKey: null, collectionId: "" });
    expect((await as(user1, "GET", "/v1/me/integrations")).json()).toEqual({ enabled: false, collectionId: null, hasApiKey: true });
  });
});
