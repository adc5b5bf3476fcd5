import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { z } from "zod";
import { parseInput } from "../problems/parse.js";
import { ALBORZ, hostHeader, testServer } from "../testing/harness.js";
import { cursorPage, cursorQueryFields, decodeCursor } from "./cursor.js";
import { offsetOf, offsetPage, offsetQueryFields } from "./offset.js";

const NUMBERS = Array.from({ length: 7 }, (_, i) => ({ n: i + 1 }));

describe("pagination", () => {
  let app: FastifyInstance;

  beforeAll(async () => {
    ({ app } = await testServer());
    // A list endpoint of the shape every feature uses, over a fixed list.
    app.get("/v1/test/numbers", async (request) => {
      const query = parseInput(z.object(cursorQueryFields), request.query, "query");
      const after = query.cursor ? decodeCursor(query.cursor, z.object({ after: z.number().int() })).after : 0;
      return cursorPage(NUMBERS.filter(({ n }) => n > after).slice(0, query.limit + 1), query.limit, ({ n }) => ({ after: n }));
    });
    app.get("/v1/test/pages", async (request) => {
      const { page, limit } = parseInput(z.object(offsetQueryFields), request.query, "query");
      return offsetPage(NUMBERS.slice(offsetOf(page, limit), offsetOf(page, limit) + limit), page, limit, NUMBERS.length);
    });
  });
  afterAll(() => app.close());

  const get = async (url: string) => (await app.inject({ url, headers: hostHeader(ALBORZ) })).json();

  it("walks a list by cursor until hasMore is false", async () => {
    const first = await get("/v1/test/numbers?limit=3");
    expect(first.items).toEqual([{ n: 1 }, { n: 2 }, { n: 3 }]);
    expect(first.pageInfo).toEqual({ nextCursor: expect.any(String), hasMore: true });
    const second = await get(`/v1/test/numbers?limit=3&cursor=${first.pageInfo.nextCursor}`);
    expect(second.items).toEqual([{ n: 4 }, { n: 5 }, { n: 6 }]);
    const last = await get(`/v1/test/numbers?limit=3&cursor=${second.pageInfo.nextCursor}`);
    expect(last).toEqual({ items: [{ n: 7 }], pageInfo: { nextCursor: null, hasMore: false } });
  });

  it("gives 50 items when no limit is asked for", async () => {
    expect((await get("/v1/test/numbers")).pageInfo).toEqual({ nextCursor: null, hasMore: false });
  });

  it("pages by number with the total", async () => {
    expect(await get("/v1/test/pages?page=3&limit=3")).toEqual({ items: [{ n: 7 }], pageInfo: { page: 3, limit: 3, total: 7 } });
    expect((await get("/v1/test/pages")).pageInfo).toEqual({ page: 1, limit: 50, total: 7 });
  });

  it.each([
    { query: "limit=abc", pointer: "/limit", detail: "limit must be a whole number" },
    { query: "limit=2.5", pointer: "/limit", detail: "limit must be a whole number" },
    { query: "limit=0", pointer: "/limit", detail: "limit must be at least 1" },
    { query: "limit=101", pointer: "/limit", detail: "limit must be at most 100" },
    { query: "cursor=", pointer: "/cursor", detail: "cursor must not be empty" },
    { query: "cursor=bm90LWpzb24", pointer: "/cursor", detail: "cursor is not one this server handed out" },
  ])("refuses the cursor query $query", async ({ query, pointer, detail }) => {
    const body = await get(`/v1/test/numbers?${query}`);
    expect(body.status).toBe(400);
    expect(body.errors).toEqual([{ pointer, detail }]);
  });

  it.each([
    { query: "page=0", detail: "page must be at least 1" },
    { query: "page=x", detail: "page must be a whole number" },
  ])("refuses the page query $query", async ({ query, detail }) => {
    expect((await get(`/v1/test/pages?${query}`)).errors).toEqual([{ pointer: "/page", detail }]);
  });
});
