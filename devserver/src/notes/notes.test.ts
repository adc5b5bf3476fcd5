import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { ALBORZ, call, signIn, testServer } from "../testing/harness.js";

const YELLOW = { id: "color-yellow", colorHeader: "#FFEFBE", colorBody: "#FFF5DF", colorText: "#18181A" };
const NEW_NOTE = { body: "", colors: YELLOW, position: { x: 10, y: 20 }, size: { width: 400, height: 250 } };

describe("sticky notes and highlights", () => {
  let app: FastifyInstance;
  const tokens: Record<string, string> = {};
  beforeAll(async () => {
    ({ app } = await testServer());
    for (const who of ["admin", "user1", "user3", "user4"]) tokens[who] = (await signIn(app, ALBORZ, `${who}@${ALBORZ}`)).accessToken;
  });
  afterAll(() => app.close());

  const send = async (who: string, method: "GET" | "POST" | "PATCH" | "DELETE", url: string, body?: unknown) => {
    const response = await call(app, method, ALBORZ, url, { token: tokens[who], body });
    return { status: response.statusCode, body: response.body ? response.json() : null };
  };

  describe("sticky notes", () => {
    it("keeps a person's note through create, change and delete, with the changed fields only", async () => {
      const created = await send("user1", "POST", "/v1/sticky-notes", NEW_NOTE);
      expect(created.status).toBe(201);
      expect(created.body).toMatchObject({ ...NEW_NOTE, title: null, isActive: true, chatLinkedConversationId: null, chatLinkedMessageId: null });

      const id = created.body.id as string;
      const patched = await send("user1", "PATCH", `/v1/sticky-notes/${id}`, { position: { x: 300, y: 5 }, chatLinkedConversationId: "c1", chatLinkedMessageId: "m1" });
      expect(patched.body).toMatchObject({ body: "", position: { x: 300, y: 5 }, size: NEW_NOTE.size, chatLinkedMessageId: "m1" });

      const unlinked = await send("user1", "PATCH", `/v1/sticky-notes/${id}`, { chatLinkedConversationId: null, chatLinkedMessageId: null });
      expect(unlinked.body).toMatchObject({ chatLinkedConversationId: null, chatLinkedMessageId: null, position: { x: 300, y: 5 } });

      const list = await send("user1", "GET", "/v1/sticky-notes?page=1&limit=100");
      expect(list.body.items.map((note: { id: string }) => note.id)).toEqual([id]);
      expect(list.body.pageInfo.total).toBe(1);

      expect((await send("user1", "DELETE", `/v1/sticky-notes/${id}`)).status).toBe(204);
      expect((await send("user1", "PATCH", `/v1/sticky-notes/${id}`, { title: "x" })).status).toBe(404);
    });

    it("lists only the signed-in person's notes and answers another's note as not found", async () => {
      const adminNotes = await send("admin", "GET", "/v1/sticky-notes?page=1&limit=100");
      expect(adminNotes.body.items.length).toBe(2);
      const othersId = adminNotes.body.items[0].id as string;
      expect((await send("user3", "GET", "/v1/sticky-notes")).body.items).toEqual([]);
      expect((await send("user3", "PATCH", `/v1/sticky-notes/${othersId}`, { title: "گرفته شد" })).status).toBe(404);
      expect((await send("user3", "DELETE", `/v1/sticky-notes/${othersId}`)).status).toBe(404);
      expect((await send("admin", "GET", "/v1/sticky-notes")).body.items[0].title).toBe("کارهای این هفته");
    });

    it.each([
      { name: "an unknown field", body: { owner: "someone" }, pointer: "/owner" },
      { name: "a fractional position", body: { position: { x: 1.5, y: 0 } }, pointer: "/position/x" },
      { name: "a zero width", body: { size: { width: 0, height: 120 } }, pointer: "/size/width" },
    ])("refuses a change with $name", async ({ body, pointer }) => {
      const created = await send("user1", "POST", "/v1/sticky-notes", NEW_NOTE);
      const answer = await send("user1", "PATCH", `/v1/sticky-notes/${created.body.id}`, body);
      expect(answer.status).toBe(400);
      expect(answer.body.errors.map((error: { pointer: string }) => error.pointer)).toContain(pointer);
    });
  });

  describe("highlights", () => {
    const names = (body: { items: { name: string }[] }) => body.items.map((item) => item.name);

    it.each([
      { who: "admin", sees: ["اعلانات", "منابع انسانی"] },
      { who: "user1", sees: ["اعلانات"] },
      { who: "user4", sees: [] },
    ])("shows $who the active highlights of their groups", async ({ who, sees }) => {
      expect(names((await send(who, "GET", "/v1/highlights?page=1&limit=100")).body)).toEqual(sees);
    });

    it("gives a member the pages and content, and a non-member not found", async () => {
      const [announcements] = (await send("user1", "GET", "/v1/highlights")).body.items;
      const pages = await send("user1", "GET", `/v1/highlights/${announcements.id}/pages`);
      expect(pages.body.items.map((page: { title: string }) => page.title)).toEqual(["تعطیلات پایان سال", "به‌روزرسانی سامانه"]);
      const page = await send("user1", "GET", `/v1/highlights/${announcements.id}/pages/${pages.body.items[0].id}`);
      expect(page.body).toMatchObject({ title: "تعطیلات پایان سال", contentFormat: "html", content: expect.stringContaining("اسفند") });
      expect((await send("user4", "GET", `/v1/highlights/${announcements.id}/pages`)).status).toBe(404);
      expect((await send("user4", "GET", `/v1/highlights/${announcements.id}/pages/${pages.body.items[0].id}`)).status).toBe(404);
    });

    it.each([
      ["GET", "/v1/admin/highlights"],
      ["POST", "/v1/admin/highlights"],
      ["PATCH", "/v1/admin/highlights/any"],
      ["DELETE", "/v1/admin/highlights/any"],
      ["GET", "/v1/admin/highlights/any/pages"],
      ["POST", "/v1/admin/highlights/any/pages"],
      ["PATCH", "/v1/admin/highlights/any/pages/any"],
    ] as const)("refuses %s %s to a person who is not an administrator", async (method, url) => {
      const answer = await send("user1", method, url, method === "GET" || method === "DELETE" ? undefined : { name: "نفوذ" });
      expect(answer.status).toBe(403);
      expect(answer.body.code).toBe("FORBIDDEN");
    });

    it("lets an administrator create, share, hide and delete a highlight and its pages", async () => {
      const groups = (await send("admin", "GET", "/v1/groups?limit=100")).body.items as { id: string; name: string }[];
      const team = groups.find((group) => group.name === "تیم فنی")!;
      const created = await send("admin", "POST", "/v1/admin/highlights", { name: " خرید ", groupIds: [team.id] });
      expect(created.status).toBe(201);
      expect(created.body).toMatchObject({ name: "خرید", icon: null, color: null, sortOrder: 0, isActive: true, groupIds: [team.id] });
      const id = created.body.id as string;

      const page = await send("admin", "POST", `/v1/admin/highlights/${id}/pages`, { title: "فهرست", content: "<p>کاغذ</p>", contentFormat: "html", sortOrder: 0, isActive: false });
      expect(page.status).toBe(201);
      expect(names((await send("user1", "GET", "/v1/highlights")).body)).toContain("خرید");
      // An inactive page is the administrators' alone.
      expect((await send("user1", "GET", `/v1/highlights/${id}/pages`)).body.items).toEqual([]);
      expect((await send("admin", "GET", `/v1/admin/highlights/${id}/pages`)).body.items).toHaveLength(1);

      expect((await send("admin", "PATCH", `/v1/admin/highlights/${id}`, { sortOrder: 7 })).body).toMatchObject({ sortOrder: 7, name: "خرید", groupIds: [team.id] });
      await send("admin", "PATCH", `/v1/admin/highlights/${id}`, { isActive: false });
      expect(names((await send("user1", "GET", "/v1/highlights")).body)).not.toContain("خرید");

      expect((await send("admin", "DELETE", `/v1/admin/highlights/${id}/pages/${page.body.id}`)).status).toBe(204);
      expect((await send("admin", "DELETE", `/v1/admin/highlights/${id}`)).status).toBe(204);
      expect((await send("admin", "GET", `/v1/admin/highlights/${id}/pages`)).status).toBe(404);
    });

    it.each([
      { name: "a group of no organization", body: { name: "الف", groupIds: ["not-a-group"] }, pointer: "/groupIds" },
      { name: "an unknown icon", body: { name: "الف", icon: "skull" }, pointer: "/icon" },
      { name: "a colour outside the palette", body: { name: "الف", color: "red" }, pointer: "/color" },
      { name: "a blank name", body: { name: "  " }, pointer: "/name" },
    ])("refuses a highlight with $name", async ({ body, pointer }) => {
      const answer = await send("admin", "POST", "/v1/admin/highlights", body);
      expect(answer.status).toBe(400);
      expect(answer.body.errors[0].pointer).toBe(pointer);
    });
  });
});
