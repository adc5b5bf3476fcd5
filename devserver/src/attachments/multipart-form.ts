import type { FastifyRequest } from "fastify";
import { ProblemError } from "../problems/problem-error.js";

export interface FormFile {
  bytes: Buffer;
  fileName: string;
  mimeType: string;
}

export interface MultipartForm {
  /** The files by field name. */
  files: Map<string, FormFile>;
  texts: Record<string, string>;
}

export const invalidField = (pointer: string, detail: string) =>
  new ProblemError("VALIDATION_FAILED", "The request body is not valid.", { errors: [{ pointer, detail }] });

/**
 * Reads a whole multipart form: files only in the named fields (any other file field is
 * refused), every text field as it came; a file over the server's limit is `PAYLOAD_TOO_LARGE`.
 */
export async function readMultipartForm(request: FastifyRequest, fileFields: readonly string[]): Promise<MultipartForm> {
  if (!request.isMultipart()) throw invalidField("/file", "must be sent as a multipart form");
  const files = new Map<string, FormFile>();
  const texts: Record<string, string> = {};
  try {
    for await (const part of request.parts()) {
      if (part.type !== "file") {
        texts[part.fieldname] = String(part.value);
        continue;
      }
      if (!fileFields.includes(part.fieldname)) throw invalidField(`/${part.fieldname}`, "is not a known field");
      const bytes = await part.toBuffer();
      files.set(part.fieldname, { bytes, fileName: part.filename || "file", mimeType: part.mimetype || "application/octet-stream" });
    }
  } catch (error) {
    if ((error as { code?: string }).code === "FST_REQ_FILE_TOO_LARGE") {
      throw new ProblemError("PAYLOAD_TOO_LARGE", "The file is larger than this server accepts.");
    }
    throw error;
  }
  return { files, texts };
}
