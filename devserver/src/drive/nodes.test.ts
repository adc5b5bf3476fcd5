import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { person, type Person } from "../chat/chat-test-kit.js";
import { DEMO_ORGANIZATIONS } from "../seed/demo-data.js";
import { ALBORZ, testServer } from "../testing/harness.js";
import { fetchAddress, folder, listed, uploaded, uploadFile } from "./drive-test-kit.js";
import { samplePdf, samplePng } from "./sample-files.js";
import { SEED_FOLDER_NAME, SEED_PDF_NAME, SEED_PNG_NAME, seedDrives } from "./seed.js";

let app: FastifyInstance;
let user1: Person, user2: Person, user3: Person;

beforeAll(async () => {
  ({ app } = await testServer());
  [user1, user2, user3] = await Promise.all([person(app, ALBORZ, "user1"), person(app, ALBORZ, "user2"), person(app, ALBORZ, "user3")]);
});
afterAll(() => app.close());

describe("the seeded drive", () => {
  it("holds the folder with its PDF and a picture at the root, once however often seeding runs", async () => {
    seedDrives(app.devserver, DEMO_ORGANIZATIONS);
    const root = await listed(user2);
    expect(root.items.map((node) => [node.kind, node.name])).toEqual([
      ["folder", SEED_FOLDER_NAME],
      ["file", SEED_PNG_NAME],
    ]);
    expect(root.pageInfo).toEqual({ page: 1, limit: 50, total: 2 });
    const [documents, picture] = root.items as [(typeof root.items)[0], (typeof root.items)[0]];
    expect(documents).not.toHaveProperty("sizeBytes");
    expect(picture).toMatchObject({ category: "image", mimeType: "image/png", sizeBytes: samplePng().length, parentId: null });
    const preview = await fetchAddress(app, picture.previewUrl!);
    expect(preview.statusCode).toBe(200);
    expect(preview.headers["content-type"]).toBe("image/png");
    expect(preview.headers["content-disposition"]).toMatch(/^inline;/);

    const inside = await listed(user2, `?parentId=${documents.id}`);
    expect(inside.items).toEqual([
      expect.objectContaining({ kind: "file", name: SEED_PDF_NAME, category: "pdf", mimeType: "application/pdf", parentId: documents.id }),
    ]);
    expect(inside.items[0]).not.toHaveProperty("previewUrl");
    const usage = (await user2.as("GET", "/v1/drive/usage")).json();
    expect(usage).toEqual({
      usedBytes: samplePng().length + inside.items[0]!.sizeBytes!,
      quotaBytes: 1024 ** 3,
      byCategory: { image: samplePng().length, audio: 0, video: 0, docx: 0, excel: 0, pdf: inside.items[0]!.sizeBytes, other: 0 },
    });
    expect(inside.items[0]!.sizeBytes).toBe(samplePdf(["BraxoDesk", "A sample document of the demo drive."]).length);
  });
});

describe("listing", () => {
  let box: string;
  beforeAll(async () => {
    box = (await folder(user3, "جعبه")).id;
    for (const name of ["e.txt", "D.txt", "c_1.txt", "b%.txt", "a.txt"]) await uploaded(app, user3, name, { parentId: box });
    await folder(user3, "زیرپوشه", box);
  });

  it.each([
    { name: "the first page: folders first, then files by name regardless of case", query: "&page=1&limit=3", names: ["زیرپوشه", "a.txt", "b%.txt"], total: 6 },
    { name: "the last, shorter page", query: "&page=2&limit=4", names: ["D.txt", "e.txt"], total: 6 },
    { name: "a page beyond the last, empty with the total", query: "&page=9&limit=4", names: [], total: 6 },
    { name: "a search, trimmed and case-blind", query: "&search=%20d.TX%20", names: ["D.txt"], total: 1 },
    { name: "a search whose % matches only itself", query: "&search=%25", names: ["b%.txt"], total: 1 },
    { name: "a search whose _ matches only itself", query: "&search=_", names: ["c_1.txt"], total: 1 },
    { name: "a blank search, as none", query: "&search=%20%20", names: ["زیرپوشه", "a.txt", "b%.txt", "c_1.txt", "D.txt", "e.txt"], total: 6 },
  ])("answers $name", async ({ query, names, total }) => {
    const page = await listed(user3, `?parentId=${box}${query}`);
    expect(page.items.map((node) => node.name)).toEqual(names);
    expect(page.pageInfo.total).toBe(total);
  });

  it.each([
    { name: "page 0", query: "?page=0", pointer: "/page", detail: "page must be at least 1" },
    { name: "a limit over 100", query: "?limit=101", pointer: "/limit", detail: "limit must be at most 100" },
    { name: "a parent that is no UUID", query: "?parentId=abc", pointer: "/parentId", detail: "must be a UUID" },
  ])("refuses $name", async ({ query, pointer, detail }) => {
    const answer = await user3.as("GET", `/v1/drive/nodes${query}`);
    expect(answer.statusCode).toBe(400);
    expect(answer.json().errors).toEqual([{ pointer, detail }]);
  });
});

describe("folders, names and moves", () => {
  it("answers the breadcrumb from the top folder down to the asked one, and finds folders by name with their path", async () => {
    const a = await folder(user1, "پروژه‌ها");
    const b = await folder(user1, "۱۴۰۵", a.id);
    const c = await folder(user1, "گزارش‌ها", b.id);
    const crumbs = (await user1.as("GET", `/v1/drive/nodes/${c.id}/breadcrumb`)).json();
    expect(crumbs.nodes.map((node: { id: string }) => node.id)).toEqual([a.id, b.id, c.id]);

    const found = (await user1.as("GET", `/v1/drive/folders/search?q=${encodeURIComponent(" گزارش ")}&limit=100`)).json();
    expect(found.items).toEqual([
      expect.objectContaining({ id: c.id, kind: "folder", name: "گزارش‌ها", path: [{ id: a.id, name: "پروژه‌ها" }, { id: b.id, name: "۱۴۰۵" }, { id: c.id, name: "گزارش‌ها" }] }),
    ]);
    expect((await user1.as("GET", "/v1/drive/folders/search?q=%20")).json().errors).toEqual([{ pointer: "/q", detail: "must not be empty" }]);
  });

  it.each([
    { name: "a blank name", body: { name: "  " }, pointer: "/name", detail: "must not be empty" },
    { name: "a name with a slash", body: { name: "a/b" }, pointer: "/name", detail: "must not contain /, \\ or control characters" },
    { name: "a name of two dots", body: { name: ".." }, pointer: "/name", detail: 'must not be "." or ".."' },
    { name: "a name over 255 characters", body: { name: "x".repeat(256) }, pointer: "/name", detail: "must be at most 255 characters" },
    { name: "an unknown field", body: { name: "x", color: "red" }, pointer: "/color", detail: "is not a known field" },
  ])("refuses a folder with $name", async ({ body, pointer, detail }) => {
    const answer = await user1.as("POST", "/v1/drive/folders", { parentId: null, ...body });
    expect(answer.statusCode).toBe(400);
    expect(answer.json().errors).toEqual([{ pointer, detail }]);
  });

  it("keeps names unique in a folder, letter case aside, and says which field clashed", async () => {
    const home = await folder(user1, "خانه");
    const elsewhere = await folder(user1, "جای دیگر");
    const notes = await uploaded(app, user1, "Notes.txt", { parentId: home.id });
    const moving = await uploaded(app, user1, "notes.TXT", { parentId: elsewhere.id });
    const other = await uploaded(app, user1, "other.txt", { parentId: home.id });
    const cases = [
      { name: "a folder", answer: () => user1.as("POST", "/v1/drive/folders", { parentId: home.id, name: "NOTES.txt" }), pointer: "/name" },
      { name: "an upload", answer: () => uploadFile(app, user1, "notes.txt", { parentId: home.id }), pointer: "/file" },
      { name: "a rename", answer: () => user1.as("PATCH", `/v1/drive/nodes/${other.id}`, { name: " notes.txt " }), pointer: "/name" },
      { name: "a move", answer: () => user1.as("PATCH", `/v1/drive/nodes/${moving.id}`, { parentId: home.id }), pointer: "/parentId" },
    ];
    for (const { name, answer, pointer } of cases) {
      const response = await answer();
      expect(response.statusCode, name).toBe(409);
      expect(response.json(), name).toMatchObject({ code: "CONFLICT", errors: [{ pointer, detail: "is already taken in this folder" }] });
    }
    expect((await listed(user1, `?parentId=${home.id}`)).items.map((node) => node.id)).toEqual([notes.id, other.id]);
  });

  it("renames and moves, to a folder and back to the root, and keeps a folder out of itself", async () => {
    const outer = await folder(user1, "بیرون");
    const inner = await folder(user1, "درون", outer.id);
    const file = await uploaded(app, user1, "سند.txt");

    const moved = await user1.as("PATCH", `/v1/drive/nodes/${file.id}`, { parentId: inner.id, name: "سند تازه.txt" });
    expect(moved.json()).toMatchObject({ id: file.id, parentId: inner.id, name: "سند تازه.txt", sizeBytes: file.sizeBytes });
    const back = await user1.as("PATCH", `/v1/drive/nodes/${file.id}`, { parentId: null });
    expect(back.json()).toMatchObject({ parentId: null, name: "سند تازه.txt" });

    for (const target of [outer.id, inner.id]) {
      const answer = await user1.as("PATCH", `/v1/drive/nodes/${outer.id}`, { parentId: target });
      expect(answer.statusCode).toBe(422);
      expect(answer.json().errors).toEqual([{ pointer: "/parentId", detail: "must not be the folder itself or a folder inside it" }]);
    }
    const intoFile = await user1.as("PATCH", `/v1/drive/nodes/${outer.id}`, { parentId: file.id });
    expect(intoFile.statusCode).toBe(404);
    const empty = await user1.as("PATCH", `/v1/drive/nodes/${outer.id}`, {});
    expect(empty.json().errors).toEqual([{ pointer: "", detail: "must carry name or parentId" }]);
  });

  it("deletes a folder with everything inside it, and frees its bytes", async () => {
    const before = (await user3.as("GET", "/v1/drive/usage")).json().usedBytes;
    const top = await folder(user3, "موقت");
    const sub = await folder(user3, "زیر", top.id);
    const deep = await uploaded(app, user3, "ژرف.bin", { parentId: sub.id, bytes: Buffer.alloc(1000) });
    expect((await user3.as("GET", "/v1/drive/usage")).json().usedBytes).toBe(before + 1000);

    expect((await user3.as("DELETE", `/v1/drive/nodes/${top.id}`)).statusCode).toBe(204);
    for (const id of [top.id, sub.id, deep.id]) {
      expect((await user3.as("GET", `/v1/drive/nodes/${id}/breadcrumb`)).statusCode).toBe(404);
    }
    expect((await user3.as("GET", "/v1/drive/usage")).json().usedBytes).toBe(before);
  });
});

describe("uploads", () => {
  it.each([
    { name: "a Word file sent as octet-stream", file: "نامه.docx", type: "application/octet-stream", mimeType: "application/vnd.openxmlformats-officedocument.wordprocessingml.document", category: "docx" },
    { name: "a spreadsheet", file: "بودجه.xlsx", type: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", mimeType: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", category: "excel" },
    { name: "a song", file: "song.mp3", type: "audio/mpeg", mimeType: "audio/mpeg", category: "audio" },
    { name: "a clip", file: "clip.webm", type: "video/webm", mimeType: "video/webm", category: "video" },
    { name: "a PDF sent as octet-stream", file: "Report.PDF", type: "application/octet-stream", mimeType: "application/pdf", category: "pdf" },
    { name: "an unknown kind", file: "data.xyz", type: "application/octet-stream", mimeType: "application/octet-stream", category: "other" },
    { name: "plain text", file: "readme", type: "text/plain", mimeType: "text/plain", category: "other" },
  ])("files $name under its category", async ({ file, type, mimeType, category }) => {
    const node = await uploaded(app, user2, file, { mimeType: type });
    expect(node).toMatchObject({ kind: "file", name: file, mimeType, category });
    expect((await listed(user2, `?search=${encodeURIComponent(file)}`)).items).toEqual([node]);
  });

  it.each([
    { name: "without a file", form: () => new FormData(), pointer: "/file", detail: "is required" },
    {
      name: "into a folder that is no UUID",
      form: () => {
        const form = new FormData();
        form.append("file", new Blob(["x"]), "x.txt");
        form.append("parentId", "nope");
        return form;
      },
      pointer: "/parentId",
      detail: "must be a UUID",
    },
  ])("refuses an upload $name", async ({ form, pointer, detail }) => {
    const answer = await app.inject({
      method: "POST",
      url: "/v1/drive/files",
      headers: { host: `${ALBORZ}:8787`, authorization: `Bearer ${user2.session.accessToken}` },
      payload: form(),
    });
    expect(answer.statusCode).toBe(400);
    expect(answer.json().errors).toEqual([{ pointer, detail }]);
  });

  it("refuses an upload that does not fit the quota, and takes one that just fits", async () => {
    const small = await testServer({ driveQuotaBytes: 1000, seed: { demo: true } });
    try {
      const admin = await person(small.app, ALBORZ, "admin");
      for (const node of (await listed(admin)).items) await admin.as("DELETE", `/v1/drive/nodes/${node.id}`);
      const full = await uploadFile(small.app, admin, "big.bin", { bytes: Buffer.alloc(1001) });
      expect(full.statusCode).toBe(403);
      expect(full.json().code).toBe("QUOTA_EXCEEDED");
      expect((await uploadFile(small.app, admin, "fits.bin", { bytes: Buffer.alloc(1000) })).statusCode).toBe(201);
      expect((await admin.as("GET", "/v1/drive/usage")).json()).toMatchObject({ usedBytes: 1000, quotaBytes: 1000 });
    } finally {
      await small.app.close();
    }
  });
});

describe("a failed upload or move leaves nothing half-done", () => {
  const names = async (who: Person) => (await listed(who, "?limit=100")).items.map((node) => node.name).sort();

  it.each([
    {
      name: "a body cut off in the middle of the file",
      payload: (boundary: string) =>
        `--${boundary}\r\nContent-Disposition: form-data; name="file"; filename="cut.bin"\r\nContent-Type: application/octet-stream\r\n\r\n${"x".repeat(5000)}`,
    },
    {
      name: "a folder that does not exist, named after the file",
      payload: (boundary: string) =>
        `--${boundary}\r\nContent-Disposition: form-data; name="file"; filename="orphan.bin"\r\n\r\nabc\r\n` +
        `--${boundary}\r\nContent-Disposition: form-data; name="parentId"\r\n\r\n0190f5b8-7a8e-7000-8000-000000000000\r\n--${boundary}--\r\n`,
    },
  ])("an upload with $name stores no node and no bytes", async ({ payload }) => {
    const before = { names: await names(user3), usage: (await user3.as("GET", "/v1/drive/usage")).json() };
    const boundary = "----braxo-test-boundary";
    const answer = await app.inject({
      method: "POST",
      url: "/v1/drive/files",
      headers: { host: `${ALBORZ}:8787`, authorization: `Bearer ${user3.session.accessToken}`, "content-type": `multipart/form-data; boundary=${boundary}` },
      payload: payload(boundary),
    });
    expect(answer.statusCode).toBeGreaterThanOrEqual(400);
    expect(await names(user3)).toEqual(before.names);
    expect((await user3.as("GET", "/v1/drive/usage")).json()).toEqual(before.usage);
  });

  it("a move that clashes or aims at a missing folder leaves the file where and as it was", async () => {
    const target = await folder(user3, "مقصد جابجایی");
    await uploaded(app, user3, "هم‌نام.txt", { parentId: target.id });
    const file = await uploaded(app, user3, "هم‌نام.txt");
    const clash = await user3.as("PATCH", `/v1/drive/nodes/${file.id}`, { parentId: target.id });
    expect(clash.statusCode).toBe(409);
    const missing = await user3.as("PATCH", `/v1/drive/nodes/${file.id}`, { parentId: "0190f5b8-7a8e-7000-8000-000000000000" });
    expect(missing.statusCode).toBe(404);
    const after = (await listed(user3, "?limit=100")).items.find((node) => node.id === file.id);
    expect(after).toMatchObject({ name: "هم‌نام.txt", parentId: null, updatedAt: file.updatedAt });
  });
});

describe("whose nodes", () => {
  it.each([
    { name: "lists inside", call: (id: string) => user2.as("GET", `/v1/drive/nodes?parentId=${id}`) },
    { name: "reads the breadcrumb of", call: (id: string) => user2.as("GET", `/v1/drive/nodes/${id}/breadcrumb`) },
    { name: "creates a folder in", call: (id: string) => user2.as("POST", "/v1/drive/folders", { parentId: id, name: "x" }) },
    { name: "renames", call: (id: string) => user2.as("PATCH", `/v1/drive/nodes/${id}`, { name: "x" }) },
    { name: "deletes", call: (id: string) => user2.as("DELETE", `/v1/drive/nodes/${id}`) },
    { name: "asks a download address of", call: (id: string) => user2.as("GET", `/v1/drive/nodes/${id}/url`) },
    { name: "makes a one-time link of", call: (id: string) => user2.as("POST", `/v1/drive/nodes/${id}/share-links`) },
    { name: "takes a transfer ticket of", call: (id: string) => user2.as("POST", `/v1/drive/nodes/${id}/transfer-tickets`, { destination: "chat" }) },
  ])("nobody $name another person's node", async ({ call }) => {
    const theirs = (await listed(user1)).items.find((node) => node.name === SEED_FOLDER_NAME)!;
    const answer = await call(theirs.id);
    expect(answer.statusCode).toBe(404);
    expect(answer.json().code).toBe("NOT_FOUND");
    expect((await listed(user1)).items).toContainEqual(theirs);
  });

  it("answers 401 without a token", async () => {
    const answer = await app.inject({ method: "GET", url: "/v1/drive/nodes", headers: { host: `${ALBORZ}:8787` } });
    expect(answer.statusCode).toBe(401);
  });
});
