import { randomUUID, timingSafeEqual } from "node:crypto";
import type { FastifyInstance } from "fastify";
import { z } from "zod";
import { requireSignedIn, signedIn, type AuthContext } from "../auth/authenticate.js";
import { digest, randomToken } from "../auth/secrets.js";
import type { DevserverContext } from "../context.js";
import { parseInput } from "../problems/parse.js";
import { ProblemError } from "../problems/problem-error.js";
import { isoTimestamp } from "../util/clock.js";

export const AVATAR_TYPES = ["image/png", "image/jpeg", "image/webp", "image/gif", "image/avif"] as const;
export const AVATAR_MAX_BYTES = 5 * 1024 * 1024;
const TICKET_MS = 10 * 60 * 1000;
const FILES_PATH = "/v1/avatars/files/";

const ticketBody = z.strictObject({
  contentType: z.enum(AVATAR_TYPES, { error: `must be one of ${AVATAR_TYPES.join(", ")}` }),
  contentLength: z
    .number({ error: "must be a number" })
    .int("must be a whole number")
    .min(1, "must be at least 1")
    .max(AVATAR_MAX_BYTES, `must be at most ${AVATAR_MAX_BYTES} bytes`),
});

interface UploadRow {
  id: string;
  token_hash: string;
  organization_id: string;
  user_id: string;
  group_id: string | null;
  content_type: string;
  content_length: number;
  expires_at: string;
  used_at: string | null;
}

/**
 * Pictures of people and groups: a one-use upload ticket (its token kept as a digest) lets the
 * browser PUT exactly the announced type and length without the API's token; the stored file is
 * served to anyone with its address, with its own type and `nosniff`. Only the uploader deletes it.
 */
export async function avatarRoutes(app: FastifyInstance): Promise<void> {
  const ctx: DevserverContext = app.devserver;
  const db = ctx.db;
  const insertUpload = db.prepare(
    `INSERT INTO avatar_uploads (id, token_hash, organization_id, user_id, group_id, content_type, content_length, expires_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
  );
  const findUpload = db.prepare<[string], UploadRow>("SELECT * FROM avatar_uploads WHERE id = ?");
  const useUpload = db.prepare("UPDATE avatar_uploads SET used_at = ? WHERE id = ? AND used_at IS NULL");
  const insertFile = db.prepare(
    "INSERT INTO avatar_files (id, organization_id, owner_id, group_id, content_type, data, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
  );
  const findFile = db.prepare<[string, string], { content_type: string; data: Buffer }>(
    "SELECT content_type, data FROM avatar_files WHERE id = ? AND organization_id = ?",
  );
  const deleteOwnFile = db.prepare("DELETE FROM avatar_files WHERE id = ? AND organization_id = ? AND owner_id = ?");
  const groupExists = db.prepare<[string, string], { id: string }>("SELECT id FROM groups WHERE id = ? AND organization_id = ?");

  app.addContentTypeParser(/^image\//, { parseAs: "buffer", bodyLimit: AVATAR_MAX_BYTES }, (_request, body, done) => done(null, body));

  const issueTicket = (auth: AuthContext, groupId: string | null, body: unknown) => {
    const { contentType, contentLength } = parseInput(ticketBody, body);
    const id = randomUUID();
    const token = randomToken();
    insertUpload.run(id, digest(token), auth.organization.id, auth.user.id, groupId, contentType, contentLength, isoTimestamp(ctx.clock.now() + TICKET_MS));
    const origin = ctx.publicOrigin(auth.organization.id);
    return {
      uploadUrl: `${origin}/v1/avatars/uploads/${id}?token=${token}`,
      method: "PUT",
      headers: { "Content-Type": contentType },
      publicUrl: `${origin}${FILES_PATH}${id}`,
    };
  };

  app.post("/v1/avatars/uploads", { onRequest: requireSignedIn }, async (request, reply) =>
    reply.code(201).send(issueTicket(signedIn(request), null, request.body)),
  );

  app.post("/v1/avatars/groups/:groupId/uploads", { onRequest: requireSignedIn }, async (request, reply) => {
    const auth = signedIn(request);
    if (auth.user.role !== "admin") throw new ProblemError("FORBIDDEN", "Only administrators change group pictures.");
    const { groupId } = request.params as { groupId: string };
    if (!groupExists.get(groupId, auth.organization.id)) throw new ProblemError("NOT_FOUND", "No such group in this organization.");
    return reply.code(201).send(issueTicket(auth, groupId, request.body));
  });

  app.put("/v1/avatars/uploads/:id", async (request, reply) => {
    const { id } = request.params as { id: string };
    const token = (request.query as { token?: unknown }).token;
    const upload = findUpload.get(id);
    const given = Buffer.from(typeof token === "string" ? digest(token) : "");
    const expected = Buffer.from(upload?.token_hash ?? "");
    const now = ctx.nowIso();
    if (!upload || given.length !== expected.length || !timingSafeEqual(given, expected) || upload.organization_id !== request.organization?.id) {
      throw new ProblemError("NOT_FOUND", "No such upload.");
    }
    if (upload.used_at !== null || upload.expires_at <= now) throw new ProblemError("GONE", "This upload ticket was used or has expired.");
    const type = (request.headers["content-type"] ?? "").trim().toLowerCase();
    if (type !== upload.content_type) {
      throw new ProblemError("UNPROCESSABLE", `The ticket is for ${upload.content_type}, not ${type || "no type"}.`);
    }
    const body = request.body;
    if (!Buffer.isBuffer(body) || body.length !== upload.content_length) {
      throw new ProblemError("UNPROCESSABLE", `The ticket is for exactly ${upload.content_length} bytes.`);
    }
    db.transaction(() => {
      useUpload.run(now, id);
      insertFile.run(id, upload.organization_id, upload.user_id, upload.group_id, upload.content_type, body, now);
    })();
    return reply.code(204).send();
  });

  app.get("/v1/avatars/files/:id", async (request, reply) => {
    const { id } = request.params as { id: string };
    const file = request.organization ? findFile.get(id, request.organization.id) : undefined;
    if (!file) throw new ProblemError("NOT_FOUND", "No such picture.");
    return reply
      .type(file.content_type)
      .header("X-Content-Type-Options", "nosniff")
      .header("Content-Security-Policy", "default-src 'none'; sandbox")
      .header("Cache-Control", "private, max-age=300")
      .send(file.data);
  });

  app.delete("/v1/avatars", { onRequest: requireSignedIn }, async (request, reply) => {
    const { organization, user } = signedIn(request);
    const url = (request.query as { url?: unknown }).url;
    const id = typeof url === "string" ? ownFileId(url, ctx.publicOrigin(organization.id)) : null;
    // Someone else's picture, an outside address or one already gone all read as not found.
    if (!id || deleteOwnFile.run(id, organization.id, user.id).changes === 0) throw new ProblemError("NOT_FOUND", "No such picture of yours.");
    return reply.code(204).send();
  });
}

/** The file id a public picture address names, when it is one of this organization's. */
function ownFileId(url: string, origin: string): string | null {
  if (!url.startsWith(`${origin}${FILES_PATH}`)) return null;
  const id = url.slice(origin.length + FILES_PATH.length);
  return /^[0-9a-f-]{36}$/.test(id) ? id : null;
}
