import type { FastifyInstance, FastifyReply, FastifyRequest } from "fastify";
import { requireSignedIn, signedIn } from "../auth/authenticate.js";
import { randomToken } from "../auth/secrets.js";
import { parseInput } from "../problems/parse.js";
import { ProblemError } from "../problems/problem-error.js";
import { isoTimestamp } from "../util/clock.js";
import { DOWNLOAD_ADDRESS_TTL_MS, type FileVariant } from "./addresses.js";
import type { Drive } from "./drive.js";
import type { FileContent } from "./model.js";
import type { DriveShareLinks } from "./share-links.js";
import { fileParams, nodeIdParams, shareLinkParams, signedQuery } from "./schemas.js";

/** A one-time link can be opened within this time. */
export const SHARE_LINK_TTL_MS = 24 * 60 * 60 * 1000;

/**
 * Sends a file's bytes with its type and name. The content never runs as a page of this
 * origin (an SVG or HTML file stays inert), and `download` asks the browser to save it.
 */
function sendFile(reply: FastifyReply, file: FileContent, variant: FileVariant): FastifyReply {
  const disposition = variant === "download" ? "attachment" : "inline";
  return reply
    .header("content-type", file.mimeType)
    .header("content-disposition", `${disposition}; filename*=UTF-8''${encodeURIComponent(file.fileName)}`)
    .header("x-content-type-options", "nosniff")
    .header("content-security-policy", "default-src 'none'; sandbox")
    .header("cache-control", "private, no-cache")
    .send(file.bytes);
}

/**
 * A file's addresses work only on the host of the organization it belongs to: the same address
 * on another organization's host is an address that does not exist there.
 */
function onItsOwnHost(request: FastifyRequest, organizationId: string | undefined): boolean {
  return organizationId !== undefined && request.organization?.id === organizationId;
}

/** Download addresses, the signed file answers, one-time links. */
export async function driveFileRoutes(app: FastifyInstance, drive: Drive, links: DriveShareLinks): Promise<void> {
  const ctx = app.devserver;
  const guarded = { onRequest: requireSignedIn };

  app.get("/v1/drive/nodes/:id/url", guarded, async (request) => {
    const auth = signedIn(request);
    const { id } = parseInput(nodeIdParams, request.params, "path");
    const row = drive.ownNode(auth, id);
    drive.requireFile(row, "downloaded");
    return { url: drive.addresses.address(row, "download", ctx.clock.now() + DOWNLOAD_ADDRESS_TTL_MS) };
  });

  // The signature in the address is the permission: no bearer token, no cookie.
  app.get("/v1/drive/files/:id/:variant", async (request, reply) => {
    const { id, variant } = parseInput(fileParams, request.params, "path");
    const { expires, sig } = parseInput(signedQuery, request.query, "query");
    const row = drive.nodes.row(id);
    if (!row || !onItsOwnHost(request, row.organization_id) || !drive.addresses.signatureMatches(id, variant, expires, sig)) {
      throw new ProblemError("NOT_FOUND", "No such file.");
    }
    if (expires <= ctx.clock.now()) throw new ProblemError("GONE", "This address has expired; ask for a new one.");
    return sendFile(reply, drive.nodes.content(id)!, variant);
  });

  app.post("/v1/drive/nodes/:id/share-links", guarded, async (request, reply) => {
    const auth = signedIn(request);
    const { id } = parseInput(nodeIdParams, request.params, "path");
    const row = drive.ownNode(auth, id);
    drive.requireFile(row, "shared");
    const token = randomToken();
    const expiresAt = isoTimestamp(ctx.clock.now() + SHARE_LINK_TTL_MS);
    links.insert(token, id, expiresAt);
    return reply.code(201).send({ url: `${ctx.publicOrigin(row.organization_id)}/v1/drive/share-links/${token}`, expiresAt });
  });

  // The framework answers HEAD with this handler too: a HEAD (a link preview, a checker) looks
  // without spending the link; only the GET that sends the file spends it.
  app.get("/v1/drive/share-links/:token", async (request, reply) => {
    const { token } = parseInput(shareLinkParams, request.params, "path");
    const found = links.peek(token, ctx.nowIso());
    const linkOrganization = typeof found === "object" ? drive.nodes.row(found.nodeId)?.organization_id : undefined;
    if (found === "unknown" || (typeof found === "object" && !onItsOwnHost(request, linkOrganization))) {
      throw new ProblemError("NOT_FOUND", "No such link.");
    }
    const used = request.method === "HEAD" ? found : links.use(token, ctx.nowIso());
    if (used === "unknown") throw new ProblemError("NOT_FOUND", "No such link.");
    if (used === "gone") throw new ProblemError("GONE", "This link has been opened already or has expired.");
    return sendFile(reply, drive.nodes.content(used.nodeId)!, "download");
  });
}
