import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { ALBORZ, call, signIn, ZAGROS } from "../testing/harness.js";
import { testServer } from "../testing/harness.js";

describe("the people and group directories", () => {
  let app: FastifyInstance;
  let token: string;
  beforeAll(async () => {
    ({ app } = await testServer());
    token = (await signIn(app, ALBORZ, `user1@${ALBORZ}`)).accessToken;
  });
  afterAll(() => app.close());

  const get = async (url: string, as = token, domain = ALBORZ) => {
    const response = await call(app, "GET", domain, url, { token: as });
    return { status: response.statusCode, body: response.json() };
  };
  const names = (body: { items: { fullName?: string | null; name?: string }[] }) => body.items.map((item) => item.fullName ?? item.name);

  it.each([
    { query: "?page=1&limit=100", names: ["رضا کریمی", "زهرا محمدی", "سارا احمدی", "علی رضایی", "مریم حسینی"], total: 5 },
    { query: "?page=2&limit=2", names: ["سارا احمدی", "علی رضایی"], total: 5 },
    { query: "?page=4&limit=2", names: [], total: 5 },
    { query: `?search=${encodeURIComponent(" رضا ")}`, names: ["رضا کریمی", "علی رضایی"], total: 2 },
    { query: "?search=user3%40", names: ["رضا کریمی"], total: 1 },
    // Wildcards in the search are the characters themselves.
    { query: `?search=${encodeURIComponent("%")}`, names: [], total: 0 },
  ])("lists the organization's people for $query", async ({ query, names: expected, total }) => {
    const { status, body } = await get(`/v1/users${query}`);
    expect(status).toBe(200);
    expect(names(body)).toEqual(expected);
    expect(body.pageInfo.total).toBe(total);
  });

  it("gives each person's id, name, e-mail, avatar and unit, and never their password", async () => {
    const { body } = await get("/v1/users?search=user1%40");
    expect(body.items).toEqual([{ id: expect.any(String), fullName: "علی رضایی", email: `user1@${ALBORZ}`, avatarUrl: null, unit: null }]);
  });

  it("lists each organization's own groups with their member counts", async () => {
    const zagrosToken = (await signIn(app, ZAGROS, `admin@${ZAGROS}`)).accessToken;
    for (const [domain, as] of [[ALBORZ, token], [ZAGROS, zagrosToken]] as const) {
      const { status, body } = await get("/v1/groups?page=1&limit=100", as, domain);
      expect(status).toBe(200);
      expect(body.items.map((group: { name: string; memberCount: number }) => [group.name, group.memberCount])).toEqual([
        ["تیم فنی", 4],
        ["مدیران", 1],
      ]);
      expect(body.pageInfo).toEqual({ page: 1, limit: 100, total: 2 });
    }
  });

  it.each([
    { case: "without a token", url: "/v1/users", as: "", status: 401 },
    { case: "with a page of zero", url: "/v1/users?page=0", as: undefined, status: 400 },
    { case: "with a limit over the most", url: "/v1/groups?limit=1000", as: undefined, status: 400 },
  ])("refuses a request $case", async ({ url, as, status }) => {
    expect((await get(url, as ?? token)).status).toBe(status);
  });
});
