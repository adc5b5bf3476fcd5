import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { person, type Person } from "../chat/chat-test-kit.js";
import { fetchAddress } from "../drive/drive-test-kit.js";
import { samplePng } from "../drive/sample-files.js";
import { ALBORZ, hostHeader, testServer, ZAGROS } from "../testing/harness.js";
import type { FakeClock } from "../testing/fake-clock.js";
import { isoTimestamp } from "../util/clock.js";
import { NEW_BOARD_TITLE, THUMBNAIL_LIMIT_BYTES } from "./plugin.js";

interface Board {
  id: string;
  title: string;
  updatedAt: string;
  createdAt: string;
  thumbnailUrl?: string;
  content?: unknown;
}

let app: FastifyInstance;
let clock: FakeClock;
let user1: Person, user2: Person, zagros: Person;

beforeAll(async () => {
  ({ app, clock } = await testServer());
  [user1, user2, zagros] = await Promise.all([person(app, ALBORZ, "user1"), person(app, ALBORZ, "user2"), person(app, ZAGROS, "user1")]);
});
afterAll(() => app.close());

async function created(who: Person, body: Record<string, unknown> = { timezone: "Asia/Tehran", content: {} }): Promise<Board> {
  const answer = await who.as("POST", "/v1/whiteboards", body);
  expect(answer.statusCode, answer.body).toBe(201);
  return answer.json();
}

function putThumbnail(who: Person, id: string, bytes: Buffer, type = "image/png") {
  const form = new FormData();
  form.append("file", new Blob([bytes], { type }), "preview");
  return app.inject({
    method: "PUT",
    url: `/v1/whiteboards/${id}/thumbnail`,
    headers: { ...hostHeader(ALBORZ), authorization: `Bearer ${who.session.accessToken}` },
    payload: form,
  });
}

/** A scene of `count` rectangles, about 300 bytes of JSON each, as the editor saves them. */
const scene = (count: number) => ({
  type: "excalidraw",
  elements: Array.from({ length: count }, (_, index) => ({
    id: `element-${index}`,
    type: "rectangle",
    x: index,
    y: index,
    width: 100,
    height: 50,
    strokeColor: "#1e1e1e",
    backgroundColor: "transparent",
    seed: index,
    version: 1,
    versionNonce: index,
    isDeleted: false,
    groupIds: [],
    boundElements: null,
    updated: 1,
  })),
  appState: { viewBackgroundColor: "#ffffff" },
});

describe("a board's life", () => {
  it("is created empty with the server's time, saved, renamed, listed without content, and deleted", async () => {
    const createdAt = isoTimestamp(clock.now());
    const board = await created(user1);
    expect(board).toEqual({ id: expect.any(String), title: NEW_BOARD_TITLE, content: {}, createdAt, updatedAt: createdAt });

    clock.advanceSeconds(300);
    const savedAt = isoTimestamp(clock.now());
    const saved = await user1.as("PATCH", `/v1/whiteboards/${board.id}`, { content: scene(2) });
    expect(saved.statusCode, saved.body).toBe(200);
    expect(saved.json()).toMatchObject({ updatedAt: savedAt, content: scene(2) });

    clock.advanceSeconds(60);
    const renamedAt = isoTimestamp(clock.now());
    const renamed = await user1.as("PATCH", `/v1/whiteboards/${board.id}`, { title: "  طرح اولیه  " });
    expect(renamed.json()).toMatchObject({ title: "طرح اولیه", updatedAt: renamedAt, content: scene(2) });

    const read = await user1.as("GET", `/v1/whiteboards/${board.id}`);
    expect(read.json()).toMatchObject({ title: "طرح اولیه", content: scene(2) });
    const list = (await user1.as("GET", "/v1/whiteboards?page=1&limit=30")).json();
    expect(list.items.find((item: Board) => item.id === board.id)).toEqual({
      id: board.id,
      title: "طرح اولیه",
      createdAt,
      updatedAt: renamedAt,
    });

    expect((await user1.as("DELETE", `/v1/whiteboards/${board.id}`)).statusCode).toBe(204);
    expect((await user1.as("GET", `/v1/whiteboards/${board.id}`)).statusCode).toBe(404);
  });

  it("takes a scene far over the app-wide 1 MiB body limit", async () => {
    const board = await created(user1);
    const big = scene(12_000);
    expect(JSON.stringify(big).length).toBeGreaterThan(2 * 1024 * 1024);
    const saved = await user1.as("PATCH", `/v1/whiteboards/${board.id}`, { content: big });
    expect(saved.statusCode).toBe(200);
    expect((await user1.as("GET", `/v1/whiteboards/${board.id}`)).json().content.elements).toHaveLength(12_000);
  });
});

describe("listing", () => {
  let lister: Person;
  beforeAll(async () => {
    lister = await person(app, ALBORZ, "user3");
    for (const title of ["نقشه راه", "جلسه ۱", "50% done", "a_b", "جلسه ۲"]) {
      clock.advanceSeconds(1);
      await created(lister, { timezone: "Asia/Tehran", title });
    }
  });

  it.each([
    { name: "newest first, a page of two", query: "?page=1&limit=2", titles: ["جلسه ۲", "a_b"], total: 5 },
    { name: "the last page", query: "?page=3&limit=2", titles: ["نقشه راه"], total: 5 },
    { name: "a page past the end is empty", query: "?page=9&limit=2", titles: [], total: 5 },
    { name: "search inside titles", query: "?page=1&limit=30&search=جلسه", titles: ["جلسه ۲", "جلسه ۱"], total: 2 },
    { name: "% in the search is a plain character", query: "?page=1&limit=30&search=%25", titles: ["50% done"], total: 1 },
    { name: "_ in the search is a plain character", query: "?page=1&limit=30&search=_", titles: ["a_b"], total: 1 },
    { name: "a blank search lists everything", query: "?page=1&limit=30&search=%20", titles: ["جلسه ۲", "a_b", "50% done", "جلسه ۱", "نقشه راه"], total: 5 },
  ])("$name", async ({ query, titles, total }) => {
    const answer = await lister.as("GET", `/v1/whiteboards${query}`);
    expect(answer.statusCode, answer.body).toBe(200);
    const body = answer.json();
    expect(body.items.map((item: Board) => item.title)).toEqual(titles);
    expect(body.pageInfo.total).toBe(total);
  });
});

describe("refusals", () => {
  let board: Board;
  beforeAll(async () => {
    board = await created(user1);
  });

  it.each([
    { name: "another person's board", who: () => user2, method: "GET" as const, path: (): string => `/v1/whiteboards/${board.id}`, status: 404 },
    { name: "the same person id in another organization", who: () => zagros, method: "GET" as const, path: (): string => `/v1/whiteboards/${board.id}`, status: 404 },
    { name: "saving another person's board", who: () => user2, method: "PATCH" as const, path: (): string => `/v1/whiteboards/${board.id}`, body: { content: {} }, status: 404 },
    { name: "deleting another person's board", who: () => user2, method: "DELETE" as const, path: (): string => `/v1/whiteboards/${board.id}`, status: 404 },
    { name: "an id that is no UUID", who: () => user1, method: "GET" as const, path: (): string => "/v1/whiteboards/x'%20OR%201=1", status: 400 },
    { name: "an empty title", who: () => user1, method: "PATCH" as const, path: (): string => `/v1/whiteboards/${board.id}`, body: { title: "   " }, status: 400 },
    { name: "content that is no object", who: () => user1, method: "PATCH" as const, path: (): string => `/v1/whiteboards/${board.id}`, body: { content: [1, 2] }, status: 400 },
    { name: "a change naming nothing", who: () => user1, method: "PATCH" as const, path: (): string => `/v1/whiteboards/${board.id}`, body: {}, status: 400 },
    { name: "creating without a time zone", who: () => user1, method: "POST" as const, path: (): string => "/v1/whiteboards", body: { content: {} }, status: 400 },
  ])("$name answers $status", async ({ who, method, path, body, status }) => {
    expect((await who().as(method, path(), body)).statusCode).toBe(status);
  });

  it("answers 401 without a token", async () => {
    const answer = await app.inject({ method: "GET", url: "/v1/whiteboards", headers: hostHeader(ALBORZ) });
    expect(answer.statusCode).toBe(401);
  });

  it("keeps the other person's board as it was", async () => {
    expect((await user1.as("GET", `/v1/whiteboards/${board.id}`)).statusCode).toBe(200);
  });
});

let lastAddress = "";

describe("previews", () => {
  it("are served at a signed address that needs no token and changes with each preview", async () => {
    const board = await created(user1);
    const first = await putThumbnail(user1, board.id, samplePng(16));
    expect(first.statusCode, first.body).toBe(200);
    const { thumbnailUrl, updatedAt } = first.json() as Board;
    expect(updatedAt).toBe(board.updatedAt);
    const picture = await fetchAddress(app, thumbnailUrl!);
    expect(picture.statusCode).toBe(200);
    expect(picture.headers["content-type"]).toBe("image/png");
    expect(picture.rawPayload.equals(samplePng(16))).toBe(true);

    clock.advanceSeconds(1);
    const second = (await putThumbnail(user1, board.id, samplePng(24), "image/webp")).json() as Board;
    expect(second.thumbnailUrl).not.toBe(thumbnailUrl);
    expect((await fetchAddress(app, thumbnailUrl!)).statusCode).toBe(404);
    const listed = (await user1.as("GET", "/v1/whiteboards?page=1&limit=100")).json().items as Board[];
    expect(listed.find((item) => item.id === board.id)!.thumbnailUrl).toBe(second.thumbnailUrl);

    const altered = new URL(second.thumbnailUrl!);
    altered.searchParams.set("sig", `${altered.searchParams.get("sig")!.slice(0, -1)}A`);
    if (altered.toString() !== second.thumbnailUrl) expect((await fetchAddress(app, altered.toString())).statusCode).toBe(404);
    lastAddress = second.thumbnailUrl!;
  });

  it.each([
    { name: "a type other than WebP or PNG", bytes: Buffer.from("<svg/>"), type: "image/svg+xml", status: 400 },
    { name: "a picture over the preview limit", bytes: Buffer.alloc(THUMBNAIL_LIMIT_BYTES + 1), type: "image/png", status: 413 },
  ])("refuse $name", async ({ bytes, type, status }) => {
    const board = await created(user1);
    expect((await putThumbnail(user1, board.id, bytes, type)).statusCode).toBe(status);
  });

  it("are refused on another person's board", async () => {
    const board = await created(user1);
    expect((await putThumbnail(user2, board.id, samplePng(8))).statusCode).toBe(404);
  });
});

// Last: moving the clock two days on also ends the test sessions.
describe("a preview address", () => {
  it("expires within two days", async () => {
    clock.advanceSeconds(2 * 24 * 3600);
    expect((await fetchAddress(app, lastAddress)).statusCode).toBe(410);
  });
});
