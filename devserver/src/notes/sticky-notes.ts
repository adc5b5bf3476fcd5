import { randomUUID } from "node:crypto";
import type { Database } from "better-sqlite3";
import type { FastifyInstance } from "fastify";
import { z } from "zod";
import { requireSignedIn, signedIn } from "../auth/authenticate.js";
import { offsetOf, offsetPage, offsetQueryFields } from "../pagination/offset.js";
import { parseInput } from "../problems/parse.js";
import { ProblemError } from "../problems/problem-error.js";

const colorText = z.string().trim().min(1, { error: "must not be empty" }).max(64, { error: "must be at most 64 characters" });
const colorsSchema = z.strictObject({
  id: z.string().min(1).max(64),
  colorHeader: colorText,
  colorBody: colorText,
  colorText: colorText,
});
const coordinate = z.number().int({ error: "must be a whole number" }).min(-100_000).max(100_000);
const length = z.number().int({ error: "must be a whole number" }).min(1).max(100_000);
const positionSchema = z.strictObject({ x: coordinate, y: coordinate });
const sizeSchema = z.strictObject({ width: length, height: length });
const linkId = z.string().min(1).max(200).nullable();

const createBody = z.strictObject({
  title: z.string().max(500).nullable().optional(),
  body: z.string().max(200_000),
  colors: colorsSchema,
  position: positionSchema,
  size: sizeSchema,
});

const patchBody = z.strictObject({
  title: z.string().max(500).nullable().optional(),
  body: z.string().max(200_000).optional(),
  isActive: z.boolean().optional(),
  colors: colorsSchema.optional(),
  position: positionSchema.optional(),
  size: sizeSchema.optional(),
  chatLinkedConversationId: linkId.optional(),
  chatLinkedMessageId: linkId.optional(),
});

const listQuery = z.object(offsetQueryFields);

export interface StickyNote {
  id: string;
  title: string | null;
  body: string;
  isActive: boolean;
  colors: z.infer<typeof colorsSchema>;
  position: { x: number; y: number };
  size: { width: number; height: number };
  chatLinkedConversationId: string | null;
  chatLinkedMessageId: string | null;
  createdAt: string;
  updatedAt: string;
}

interface NoteRow {
  id: string;
  title: string | null;
  body: string;
  is_active: number;
  colors: string;
  position_x: number;
  position_y: number;
  width: number;
  height: number;
  chat_linked_conversation_id: string | null;
  chat_linked_message_id: string | null;
  created_at: string;
  updated_at: string;
}

const toNote = (row: NoteRow): StickyNote => ({
  id: row.id,
  title: row.title,
  body: row.body,
  isActive: row.is_active === 1,
  colors: JSON.parse(row.colors) as StickyNote["colors"],
  position: { x: row.position_x, y: row.position_y },
  size: { width: row.width, height: row.height },
  chatLinkedConversationId: row.chat_linked_conversation_id,
  chatLinkedMessageId: row.chat_linked_message_id,
  createdAt: row.created_at,
  updatedAt: row.updated_at,
});

interface Owner {
  organizationId: string;
  userId: string;
}

/** Sticky notes belong to one person; another person's note is answered as not found. */
export class StickyNoteStore {
  constructor(private readonly db: Database) {}

  list(owner: Owner, limit: number, offset: number): { items: StickyNote[]; total: number } {
    const rows = this.db
      .prepare("SELECT * FROM sticky_notes WHERE organization_id = ? AND user_id = ? ORDER BY created_at, rowid LIMIT ? OFFSET ?")
      .all(owner.organizationId, owner.userId, limit, offset) as NoteRow[];
    const { total } = this.db
      .prepare("SELECT COUNT(*) AS total FROM sticky_notes WHERE organization_id = ? AND user_id = ?")
      .get(owner.organizationId, owner.userId) as { total: number };
    return { items: rows.map(toNote), total };
  }

  find(owner: Owner, id: string): StickyNote | null {
    const row = this.db
      .prepare("SELECT * FROM sticky_notes WHERE id = ? AND organization_id = ? AND user_id = ?")
      .get(id, owner.organizationId, owner.userId) as NoteRow | undefined;
    return row ? toNote(row) : null;
  }

  create(owner: Owner, input: z.infer<typeof createBody>, now: string): StickyNote {
    const id = randomUUID();
    this.db
      .prepare(
        `INSERT INTO sticky_notes (id, organization_id, user_id, title, body, is_active, colors, position_x, position_y, width, height, created_at, updated_at)
         VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)`,
      )
      .run(id, owner.organizationId, owner.userId, input.title ?? null, input.body, JSON.stringify(input.colors), input.position.x, input.position.y, input.size.width, input.size.height, now, now);
    return this.find(owner, id)!;
  }

  update(owner: Owner, id: string, change: z.infer<typeof patchBody>, now: string): StickyNote | null {
    const current = this.find(owner, id);
    if (!current) return null;
    const next = { ...current, ...change };
    this.db
      .prepare(
        `UPDATE sticky_notes SET title = ?, body = ?, is_active = ?, colors = ?, position_x = ?, position_y = ?, width = ?, height = ?,
           chat_linked_conversation_id = ?, chat_linked_message_id = ?, updated_at = ? WHERE id = ?`,
      )
      .run(
        next.title ?? null,
        next.body,
        next.isActive ? 1 : 0,
        JSON.stringify(next.colors),
        next.position.x,
        next.position.y,
        next.size.width,
        next.size.height,
        next.chatLinkedConversationId ?? null,
        next.chatLinkedMessageId ?? null,
        now,
        id,
      );
    return this.find(owner, id);
  }

  delete(owner: Owner, id: string): boolean {
    return this.db.prepare("DELETE FROM sticky_notes WHERE id = ? AND organization_id = ? AND user_id = ?").run(id, owner.organizationId, owner.userId).changes > 0;
  }
}

const notFound = () => new ProblemError("NOT_FOUND", "No sticky note of yours has this id.");

/** `/v1/sticky-notes`: the signed-in person's own notes. */
export async function stickyNoteRoutes(app: FastifyInstance): Promise<void> {
  const store = new StickyNoteStore(app.devserver.db);
  const ownerOf = (request: Parameters<typeof signedIn>[0]): Owner => {
    const { organization, user } = signedIn(request);
    return { organizationId: organization.id, userId: user.id };
  };
  const idOf = (params: unknown) => (params as { id: string }).id;

  app.get("/v1/sticky-notes", { onRequest: requireSignedIn }, async (request) => {
    const { page, limit } = parseInput(listQuery, request.query, "query");
    const { items, total } = store.list(ownerOf(request), limit, offsetOf(page, limit));
    return offsetPage(items, page, limit, total);
  });

  app.post("/v1/sticky-notes", { onRequest: requireSignedIn }, async (request, reply) => {
    const input = parseInput(createBody, request.body);
    reply.code(201);
    return store.create(ownerOf(request), input, app.devserver.nowIso());
  });

  app.patch("/v1/sticky-notes/:id", { onRequest: requireSignedIn }, async (request) => {
    const change = parseInput(patchBody, request.body);
    const note = store.update(ownerOf(request), idOf(request.params), change, app.devserver.nowIso());
    if (!note) throw notFound();
    return note;
  });

  app.delete("/v1/sticky-notes/:id", { onRequest: requireSignedIn }, async (request, reply) => {
    if (!store.delete(ownerOf(request), idOf(request.params))) throw notFound();
    reply.code(204);
  });
}
