import type { FastifyInstance } from "fastify";
import { expect } from "vitest";
import type { Person } from "../chat/chat-test-kit.js";
import { ALBORZ, hostHeader } from "../testing/harness.js";
import type { DriveNode } from "./model.js";

export interface UploadOptions {
  bytes?: Buffer;
  mimeType?: string;
  parentId?: string;
}

/** `POST /v1/drive/files` as the drive page sends it: the file, and `parentId` except at the root. */
export function uploadFile(app: FastifyInstance, who: Person, name: string, { bytes = Buffer.from(name), mimeType = "text/plain", parentId }: UploadOptions = {}) {
  const form = new FormData();
  form.append("file", new Blob([bytes], { type: mimeType }), name);
  if (parentId) form.append("parentId", parentId);
  return app.inject({
    method: "POST",
    url: "/v1/drive/files",
    headers: { ...hostHeader(ALBORZ), authorization: `Bearer ${who.session.accessToken}` },
    payload: form,
  });
}

export async function uploaded(app: FastifyInstance, who: Person, name: string, options: UploadOptions = {}): Promise<DriveNode> {
  const answer = await uploadFile(app, who, name, options);
  expect(answer.statusCode, answer.body).toBe(201);
  return answer.json();
}

export async function folder(who: Person, name: string, parentId: string | null = null): Promise<DriveNode> {
  const answer = await who.as("POST", "/v1/drive/folders", { parentId, name });
  expect(answer.statusCode, answer.body).toBe(201);
  return answer.json();
}

/** Fetches an address the way the host's downloader does: no token, no cookie; on the given organization's host. */
export function fetchAddress(app: FastifyInstance, address: string, { method = "GET" as "GET" | "HEAD", domain = ALBORZ } = {}) {
  const { pathname, search } = new URL(address);
  return app.inject({ method, url: pathname + search, headers: hostHeader(domain) });
}

export async function listed(who: Person, query = ""): Promise<{ items: DriveNode[]; pageInfo: { page: number; limit: number; total: number } }> {
  const answer = await who.as("GET", `/v1/drive/nodes${query}`);
  expect(answer.statusCode, answer.body).toBe(200);
  return answer.json();
}
