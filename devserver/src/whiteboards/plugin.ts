import { randomUUID } from "node:crypto";
import type { FastifyInstance } from "fastify";
import { readFile } from "node:fs/promises";
import { invalidField } from "../attachments/multipart-form.js";
import { receiveUpload } from "../http/multipart-upload.js";
import { type AuthContext, requireSignedIn, signedIn } from "../auth/authenticate.js";
import { offsetOf, offsetPage } from "../pagination/offset.js";
import { parseInput } from "../problems/parse.js";
import { ProblemError } from "../problems/problem-error.js";
import { ThumbnailAddresses } from "./addresses.js";
import { type BoardRow, WhiteboardRepository } from "./repository.js";
import { boardIdParams, createBody, listQuery, thumbnailQuery, updateBody } from "./schemas.js";

/** A scene of a few thousand elements is a few megabytes of JSON; the app-wide limit is 1 MiB. */
export const SCENE_BODY_LIMIT_BYTES = 32 * 1024 * 1024;
/** Previews are small pictures (at most 256 pixels wide). */
export const THUMBNAIL_LIMIT_BYTES = 512 * 1024;
const THUMBNAIL_TYPES = new Set(["image/webp", "image/png"]);
export const NEW_BOARD_TITLE = "بوم بدون عنوان";

/** Each person's boards: list, create, read, rename or save the scene, delete, previews. */
export async function whiteboardsPlugin(app: FastifyInstance): Promise<void> {
  const ctx = app.devserver;
  const boards = new WhiteboardRepository(ctx.db);
  const addresses = new ThumbnailAddresses(ctx.db, (organizationId) => ctx.publicOrigin(organizationId));
  const guarded = { onRequest: requireSignedIn };

  const present = (row: BoardRow) => ({
    id: row.id,
    title: row.title,
    createdAt: row.created_at,
    updatedAt: row.updated_at,
    ...(row.thumbnail_version
      ? { thumbnailUrl: addresses.address(row.organization_id, row.id, row.thumbnail_version, ctx.clock.now()) }
      : {}),
  });
  const withContent = (row: BoardRow) => ({ ...present(row), content: JSON.parse(boards.content(row.id) ?? "{}") as unknown });

  /** Another person's board, or one of another organization, is as absent as a deleted one. */
  const ownBoard = (auth: AuthContext, id: string): BoardRow => {
    const row = boards.row(id);
    if (!row || row.owner_id !== auth.user.id || row.organization_id !== auth.organization.id) {
      throw new ProblemError("NOT_FOUND", "No such whiteboard.");
    }
    return row;
  };

  app.get("/v1/whiteboards", guarded, async (request) => {
    const auth = signedIn(request);
    const { page, limit, search } = parseInput(listQuery, request.query, "query");
    const { rows, total } = boards.page(auth.user.id, search, limit, offsetOf(page, limit));
    return offsetPage(rows.map(present), page, limit, total);
  });

  app.post("/v1/whiteboards", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const body = parseInput(createBody, request.body);
    const id = randomUUID();
    boards.insert(
      {
        id,
        organizationId: auth.organization.id,
        ownerId: auth.user.id,
        title: body.title ?? NEW_BOARD_TITLE,
        timezone: body.timezone,
        content: JSON.stringify(body.content ?? {}),
      },
      ctx.nowIso(),
    );
    return reply.code(201).send(withContent(boards.row(id)!));
  });

  app.get("/v1/whiteboards/:id", guarded, async (request) => {
    const { id } = parseInput(boardIdParams, request.params, "path");
    return withContent(ownBoard(signedIn(request), id));
  });

  app.patch("/v1/whiteboards/:id", { ...guarded, bodyLimit: SCENE_BODY_LIMIT_BYTES }, async (request) => {
    const auth = signedIn(request);
    const { id } = parseInput(boardIdParams, request.params, "path");
    const body = parseInput(updateBody, request.body);
    ownBoard(auth, id);
    const now = ctx.nowIso();
    if (body.title !== undefined) boards.setTitle(id, body.title, now);
    if (body.content !== undefined) boards.setContent(id, JSON.stringify(body.content), now);
    return withContent(boards.row(id)!);
  });

  app.delete("/v1/whiteboards/:id", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = parseInput(boardIdParams, request.params, "path");
    ownBoard(auth, id);
    boards.delete(id);
    return reply.code(204).send();
  });

  app.put("/v1/whiteboards/:id/thumbnail", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = parseInput(boardIdParams, request.params, "path");
    ownBoard(auth, id);
    // The limit applies while the body is read: a larger one is refused without reading it whole.
    const upload = await receiveUpload(request, "file", THUMBNAIL_LIMIT_BYTES);
    try {
      const { file } = upload;
      if (!file) throw invalidField("/file", "is required");
      if (!THUMBNAIL_TYPES.has(file.mimeType)) throw invalidField("/file", "must be a WebP or PNG image");
      boards.setThumbnail(id, await readFile(file.path), file.mimeType, String(ctx.clock.now()));
      return present(boards.row(id)!);
    } finally {
      await upload.dispose();
    }
  });

  // The signature in the address is the permission: no bearer token, no cookie.
  app.get("/v1/whiteboards/:id/thumbnail", async (request, reply) => {
    const { id } = parseInput(boardIdParams, request.params, "path");
    const { v, expires, sig } = parseInput(thumbnailQuery, request.query, "query");
    const row = boards.row(id);
    const picture = row?.thumbnail_version === v ? boards.thumbnail(id) : null;
    if (!picture || !addresses.signatureMatches(id, v, expires, sig)) throw new ProblemError("NOT_FOUND", "No such preview.");
    if (expires <= ctx.clock.now()) throw new ProblemError("GONE", "This address has expired; ask for a new one.");
    return reply
      .header("content-type", picture.type)
      .header("x-content-type-options", "nosniff")
      .header("content-security-policy", "default-src 'none'; sandbox")
      .header("cache-control", "private, max-age=86400")
      .send(picture.bytes);
  });
}
