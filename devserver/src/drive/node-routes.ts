import { randomUUID } from "node:crypto";
import type { FastifyInstance } from "fastify";
import { z } from "zod";
import { invalidField } from "../attachments/multipart-form.js";
import { receiveUpload } from "../http/multipart-upload.js";
import { requireSignedIn, signedIn } from "../auth/authenticate.js";
import { isUniqueViolation } from "../db/errors.js";
import { offsetOf, offsetPage } from "../pagination/offset.js";
import { parseInput } from "../problems/parse.js";
import { ProblemError } from "../problems/problem-error.js";
import { type Drive, nameTaken } from "./drive.js";
import { createFolderBody, folderSearchQuery, listQuery, nodeIdParams, nodeName, updateBody, uploadFields } from "./schemas.js";

const uploadName = z.object({ file: nodeName });
/** The largest file one upload may carry. */
export const DRIVE_FILE_LIMIT_BYTES = 100 * 1024 * 1024;

/** The tree: listing, breadcrumb, folder search, new folders, uploads, rename and move, delete, usage. */
export async function driveNodeRoutes(app: FastifyInstance, drive: Drive): Promise<void> {
  const ctx = app.devserver;
  const guarded = { onRequest: requireSignedIn };

  app.get("/v1/drive/nodes", guarded, async (request) => {
    const auth = signedIn(request);
    const { page, limit, parentId, search } = parseInput(listQuery, request.query, "query");
    const folder = drive.folderId(auth, parentId);
    const { rows, total } = drive.nodes.children({ ownerId: auth.user.id, parentId: folder, search, limit, offset: offsetOf(page, limit) });
    return offsetPage(rows.map((row) => drive.present(row)), page, limit, total);
  });

  app.get("/v1/drive/nodes/:id/breadcrumb", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = parseInput(nodeIdParams, request.params, "path");
    drive.ownNode(auth, id);
    return { nodes: drive.nodes.chain(id).map((row) => drive.present(row)) };
  });

  app.get("/v1/drive/folders/search", guarded, async (request) => {
    const auth = signedIn(request);
    const { q, limit } = parseInput(folderSearchQuery, request.query, "query");
    const items = drive.nodes.foldersNamed(auth.user.id, q, limit).map((row) => ({
      ...drive.present(row),
      path: drive.nodes.chain(row.id).map((step) => ({ id: step.id, name: step.name })),
    }));
    return { items };
  });

  app.post("/v1/drive/folders", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const body = parseInput(createFolderBody, request.body);
    const parentId = drive.folderId(auth, body.parentId);
    const id = randomUUID();
    drive.insert({ id, organizationId: auth.organization.id, ownerId: auth.user.id, parentId, name: body.name }, ctx.nowIso(), "/name");
    return reply.code(201).send(drive.present(drive.nodes.row(id)!));
  });

  // The file goes to disk as it arrives and into the database in pieces: memory stays flat.
  app.post("/v1/drive/files", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const upload = await receiveUpload(request, "file", DRIVE_FILE_LIMIT_BYTES);
    try {
      const { file, texts } = upload;
      if (!file) throw invalidField("/file", "is required");
      const fields = parseInput(uploadFields, texts);
      const { file: name } = parseInput(uploadName, { file: file.fileName });
      const parentId = drive.folderId(auth, fields.parentId);
      drive.requireRoom(auth.user.id, file.sizeBytes);
      const source = { path: file.path, sizeBytes: file.sizeBytes };
      const node = drive.insertFile(auth, { parentId, name, source, mimeType: file.mimeType }, ctx.nowIso(), "/file");
      return reply.code(201).send(node);
    } finally {
      await upload.dispose();
    }
  });

  app.patch("/v1/drive/nodes/:id", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = parseInput(nodeIdParams, request.params, "path");
    const body = parseInput(updateBody, request.body);
    const row = drive.ownNode(auth, id);
    const parentId = body.parentId === undefined ? row.parent_id : drive.folderId(auth, body.parentId);
    if (parentId !== null && drive.nodes.chain(parentId).some((step) => step.id === id)) {
      throw new ProblemError("UNPROCESSABLE", "A folder cannot go inside itself.", {
        errors: [{ pointer: "/parentId", detail: "must not be the folder itself or a folder inside it" }],
      });
    }
    try {
      drive.nodes.update(id, body.name ?? row.name, parentId, ctx.nowIso());
    } catch (error) {
      if (isUniqueViolation(error)) throw nameTaken(body.name === undefined ? "/parentId" : "/name");
      throw error;
    }
    return drive.present(drive.nodes.row(id)!);
  });

  app.delete("/v1/drive/nodes/:id", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = parseInput(nodeIdParams, request.params, "path");
    drive.ownNode(auth, id);
    drive.nodes.delete(id);
    return reply.code(204).send();
  });

  app.get("/v1/drive/usage", guarded, async (request) => drive.usage(signedIn(request).user.id));
}
