import { createWriteStream } from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { once } from "node:events";
import type { Readable } from "node:stream";
import type { FastifyRequest } from "fastify";
import { invalidField } from "../attachments/multipart-form.js";
import { ProblemError } from "../problems/problem-error.js";

/** A file of a multipart upload, written to a temporary file as it arrived. */
export interface ReceivedFile {
  path: string;
  sizeBytes: number;
  fileName: string;
  mimeType: string;
}

export interface ReceivedUpload {
  file: ReceivedFile | undefined;
  texts: Record<string, string>;
  /** Removes the temporary file; call it when done, whatever happened. */
  dispose(): Promise<void>;
}

/** Writes the stream to `path`, waiting for the disk when it falls behind; a broken stream throws. */
async function writeToDisk(stream: Readable, path: string): Promise<void> {
  const out = createWriteStream(path);
  try {
    for await (const chunk of stream) {
      if (!out.write(chunk)) await once(out, "drain");
    }
  } finally {
    out.end();
    await once(out, "close");
  }
}

const tooLarge = (maxBytes: number) => new ProblemError("PAYLOAD_TOO_LARGE", `The file is larger than the ${maxBytes} bytes this server accepts here.`);

/**
 * Reads a multipart upload with one file field, streaming the file to a temporary file on disk
 * with `maxBytes` applied while it arrives: the server's memory does not grow with the file,
 * and a file over the limit is refused (`PAYLOAD_TOO_LARGE`) without being read to its end.
 * Text fields are kept as they came; any other file field is refused.
 */
export async function receiveUpload(request: FastifyRequest, fileField: string, maxBytes: number): Promise<ReceivedUpload> {
  if (!request.isMultipart()) throw invalidField(`/${fileField}`, "must be sent as a multipart form");
  const folder = await mkdtemp(join(tmpdir(), "braxo-upload-"));
  const dispose = () => rm(folder, { recursive: true, force: true });
  const texts: Record<string, string> = {};
  let file: ReceivedFile | undefined;
  try {
    for await (const part of request.parts({ limits: { fileSize: maxBytes, files: 1 } })) {
      if (part.type !== "file") {
        texts[part.fieldname] = String(part.value);
        continue;
      }
      if (part.fieldname !== fileField) throw invalidField(`/${part.fieldname}`, "is not a known field");
      const path = join(folder, "file");
      await writeToDisk(part.file, path);
      if (part.file.truncated) throw tooLarge(maxBytes);
      file = { path, sizeBytes: part.file.bytesRead, fileName: part.filename || "file", mimeType: part.mimetype || "application/octet-stream" };
    }
  } catch (error) {
    await dispose();
    if ((error as { code?: string }).code === "FST_REQ_FILE_TOO_LARGE") throw tooLarge(maxBytes);
    if ((error as { code?: string }).code === "FST_FILES_LIMIT") throw invalidField(`/${fileField}`, "must be sent once");
    throw error;
  }
  return { file, texts, dispose };
}
