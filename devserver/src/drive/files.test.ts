import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { person, type Person } from "../chat/chat-test-kit.js";
import { ALBORZ, testServer, ZAGROS } from "../testing/harness.js";
import type { FakeClock } from "../testing/fake-clock.js";
import { fetchAddress, uploaded } from "./drive-test-kit.js";
import type { DriveNode } from "./model.js";

let app: FastifyInstance;
let clock: FakeClock;
let user1: Person;
let report: DriveNode;

beforeAll(async () => {
  ({ app, clock } = await testServer());
  user1 = await person(app, ALBORZ, "user1");
  report = await uploaded(app, user1, "گزارش سالانه.pdf", { bytes: Buffer.from("%PDF-1.4 report"), mimeType: "application/pdf" });
});
afterAll(() => app.close());
// Tests move the clock by hours; a fresh sign-in keeps the access token valid.
beforeEach(async () => {
  user1 = await person(app, ALBORZ, "user1");
});

const addressOf = async (id: string) => {
  const answer = await user1.as("GET", `/v1/drive/nodes/${id}/url`);
  expect(answer.statusCode).toBe(200);
  return (answer.json() as { url: string }).url;
};

describe("download addresses", () => {
  it("serve the file without a token, as an attachment with its type and name", async () => {
    const url = await addressOf(report.id);
    expect(url).toMatch(/^https:\/\/alborz\.localhost:8788\/v1\/drive\/files\//);
    const answer = await fetchAddress(app, url);
    expect(answer.statusCode).toBe(200);
    expect(answer.rawPayload.toString()).toBe("%PDF-1.4 report");
    expect(answer.headers["content-type"]).toBe("application/pdf");
    expect(answer.headers["content-disposition"]).toBe(`attachment; filename*=UTF-8''${encodeURIComponent("گزارش سالانه.pdf")}`);
    expect(answer.headers["x-content-type-options"]).toBe("nosniff");
  });

  // The first character always changes the signature; a changed last one may only touch padding bits.
  const alterFirstCharacter = (sig: string) => `${sig.startsWith("A") ? "B" : "A"}${sig.slice(1)}`;

  it.each([
    { name: "an altered signature", change: (url: URL) => url.searchParams.set("sig", alterFirstCharacter(url.searchParams.get("sig")!)), status: 404 },
    { name: "a stretched expiry", change: (url: URL) => url.searchParams.set("expires", String(Number(url.searchParams.get("expires")) + 1)), status: 404 },
    { name: "the preview variant of a download address", change: (url: URL) => (url.pathname = url.pathname.replace("/download", "/preview")), status: 404 },
    { name: "no signature", change: (url: URL) => url.searchParams.delete("sig"), status: 400 },
  ])("refuse $name", async ({ change, status }) => {
    const url = new URL(await addressOf(report.id));
    change(url);
    expect((await fetchAddress(app, url.toString())).statusCode).toBe(status);
  });

  it("stop working after an hour, and when the file is deleted", async () => {
    const url = await addressOf(report.id);
    clock.advanceSeconds(59 * 60);
    expect((await fetchAddress(app, url)).statusCode).toBe(200);
    clock.advanceSeconds(60);
    expect((await fetchAddress(app, url)).statusCode).toBe(410);

    user1 = await person(app, ALBORZ, "user1");
    const doomed = await uploaded(app, user1, "doomed.txt");
    const doomedUrl = await addressOf(doomed.id);
    await user1.as("DELETE", `/v1/drive/nodes/${doomed.id}`);
    expect((await fetchAddress(app, doomedUrl)).statusCode).toBe(404);
  });

  it("are not given for folders", async () => {
    const box = (await user1.as("POST", "/v1/drive/folders", { name: "جعبه" })).json();
    const answer = await user1.as("GET", `/v1/drive/nodes/${box.id}/url`);
    expect(answer.statusCode).toBe(422);
    expect(answer.json().code).toBe("UNPROCESSABLE");
  });
});

describe("addresses opened on another organization's host", () => {
  it.each([
    { name: "a one-time link", address: async () => (await user1.as("POST", `/v1/drive/nodes/${report.id}/share-links`)).json().url as string },
    { name: "a download address", address: () => addressOf(report.id) },
  ])("answer 404 for $name, which still works on its own host afterwards", async ({ address }) => {
    const url = await address();
    expect((await fetchAddress(app, url, { domain: ZAGROS })).statusCode).toBe(404);
    expect((await fetchAddress(app, url)).statusCode).toBe(200);
  });

  it("answer 404 for a picture's preview address", async () => {
    const picture = await uploaded(app, user1, "عکس.png", { bytes: Buffer.from("89504e470d0a1a0a", "hex"), mimeType: "image/png" });
    expect(picture.previewUrl).toBeDefined();
    expect((await fetchAddress(app, picture.previewUrl!, { domain: ZAGROS })).statusCode).toBe(404);
    expect((await fetchAddress(app, picture.previewUrl!)).statusCode).toBe(200);
  });
});

describe("one-time links", () => {
  const linkOf = async (id: string) => {
    const answer = await user1.as("POST", `/v1/drive/nodes/${id}/share-links`);
    expect(answer.statusCode).toBe(201);
    return answer.json() as { url: string; expiresAt: string };
  };

  it("open once, then answer GONE", async () => {
    const link = await linkOf(report.id);
    expect(link.expiresAt).toBe(new Date(clock.now() + 24 * 3600 * 1000).toISOString());
    const first = await fetchAddress(app, link.url);
    expect(first.statusCode).toBe(200);
    expect(first.rawPayload.toString()).toBe("%PDF-1.4 report");
    expect(first.headers["content-disposition"]).toMatch(/^attachment;/);
    expect((await fetchAddress(app, link.url)).statusCode).toBe(410);
  });

  it("are looked at by HEAD without being spent; the GET after it still sends the file", async () => {
    const link = await linkOf(report.id);
    const head = await fetchAddress(app, link.url, { method: "HEAD" });
    expect(head.statusCode).toBe(200);
    expect(head.headers["content-disposition"]).toMatch(/^attachment;/);
    const get = await fetchAddress(app, link.url);
    expect(get.statusCode).toBe(200);
    expect(get.rawPayload.toString()).toBe("%PDF-1.4 report");
    expect((await fetchAddress(app, link.url, { method: "HEAD" })).statusCode).toBe(410);
  });

  it.each([
    { name: "an expired link", advance: 24 * 3600, mangle: (url: string) => url, status: 410 },
    { name: "a link that was never made", advance: 0, mangle: (url: string) => `${url}x`, status: 404 },
  ])("refuse $name", async ({ advance, mangle, status }) => {
    const link = await linkOf(report.id);
    clock.advanceSeconds(advance);
    expect((await fetchAddress(app, mangle(link.url))).statusCode).toBe(status);
  });
});
