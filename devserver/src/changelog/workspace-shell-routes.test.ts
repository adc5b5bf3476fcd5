import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { ALBORZ, call, signIn, testServer, ZAGROS, type TestServer } from "../testing/harness.js";

describe("calls the workspace frame makes", () => {
  let server: TestServer;
  let token: string;

  beforeEach(async () => {
    server = await testServer();
    token = (await signIn(server.app, ALBORZ, `user1@${ALBORZ}`)).accessToken;
  });
  afterEach(() => server.app.close());

  it("lists the changelog newest first with page pagination", async () => {
    const response = await call(server.app, "GET", ALBORZ, "/v1/changelog?page=1&limit=1", { token });
    expect(response.statusCode).toBe(200);
    const body = response.json();
    expect(body.items).toHaveLength(1);
    expect(body.items[0]).toMatchObject({ version: "0.2.42", publishedAt: "2026-12-01T09:00:00.000Z" });
    expect(body.pageInfo).toEqual({ page: 1, limit: 1, total: 2 });
  });

  it.each([
    ["page 0", "/v1/changelog?page=0"],
    ["limit 101", "/v1/changelog?limit=101"],
    ["text page", "/v1/changelog?page=x"],
  ])("refuses a changelog query with %s", async (_name, url) => {
    const response = await call(server.app, "GET", ALBORZ, url, { token });
    expect(response.statusCode).toBe(400);
    expect(response.json().code).toBe("VALIDATION_FAILED");
  });

  it("keeps do-not-disturb per person and organization", async () => {
    expect((await call(server.app, "GET", ALBORZ, "/v1/notifications/me/settings", { token })).json()).toEqual({ dndEnabled: false });
    const put = await call(server.app, "PUT", ALBORZ, "/v1/notifications/me/settings", { token, body: { dndEnabled: true } });
    expect(put.statusCode).toBe(200);
    expect((await call(server.app, "GET", ALBORZ, "/v1/notifications/me/settings", { token })).json()).toEqual({ dndEnabled: true });

    const other = (await signIn(server.app, ALBORZ, `user2@${ALBORZ}`)).accessToken;
    expect((await call(server.app, "GET", ALBORZ, "/v1/notifications/me/settings", { token: other })).json()).toEqual({ dndEnabled: false });
    const zagros = (await signIn(server.app, ZAGROS, `user1@${ZAGROS}`)).accessToken;
    expect((await call(server.app, "GET", ZAGROS, "/v1/notifications/me/settings", { token: zagros })).json()).toEqual({ dndEnabled: false });
  });

  it.each([
    ["a missing switch", {}],
    ["a string switch", { dndEnabled: "yes" }],
    ["an unknown key", { dndEnabled: true, sound: "'; DROP TABLE users; --" }],
  ])("refuses settings with %s and keeps the old ones", async (_name, body) => {
    const response = await call(server.app, "PUT", ALBORZ, "/v1/notifications/me/settings", { token, body });
    expect(response.statusCode).toBe(400);
    expect((await call(server.app, "GET", ALBORZ, "/v1/notifications/me/settings", { token })).json()).toEqual({ dndEnabled: false });
  });

  it("answers the mail counters of the demo mailbox", async () => {
    const counts = (await call(server.app, "GET", ALBORZ, "/v1/mail/messages/counts", { token })).json();
    expect(counts).toEqual({ unread: expect.any(Number), drafts: 1 });
    expect(counts.unread).toBeGreaterThan(0);
  });

  it.each(["/v1/changelog", "/v1/notifications/me/settings", "/v1/mail/messages/counts"])(
    "asks for sign-in on %s",
    async (url) => {
      const response = await call(server.app, "GET", ALBORZ, url);
      expect(response.statusCode).toBe(401);
      expect(response.json().code).toBe("UNAUTHENTICATED");
    },
  );
});
