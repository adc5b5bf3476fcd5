import type { FastifyRequest } from "fastify";
import { parseInput } from "../problems/parse.js";
import { ProblemError } from "../problems/problem-error.js";
import type { UploadFields } from "./model.js";
import { categoryOfMime, uploadFields } from "./schemas.js";

export interface UploadForm {
  file: { bytes: Buffer; fileName: string; mimeType: string };
  thumbnail: { bytes: Buffer; mimeType: string } | null;
  fields: UploadFields;
}

const invalid = (pointer: string, detail: string) =>
  new ProblemError("VALIDATION_FAILED", "The request body is not valid.", { errors: [{ pointer, detail }] });

/** Reads the multipart upload form: `file`, an optional `thumbnail` file and the metadata fields. */
export async function readUploadForm(request: FastifyRequest): Promise<UploadForm> {
  if (!request.isMultipart()) throw invalid("/file", "must be sent as a multipart form");
  let file: UploadForm["file"] | null = null;
  let thumbnail: UploadForm["thumbnail"] = null;
  const texts: Record<string, string> = {};
  try {
    for await (const part of request.parts()) {
      if (part.type === "file") {
        const bytes = await part.toBuffer();
        if (part.fieldname === "file") {
          file = { bytes, fileName: part.filename || "file", mimeType: part.mimetype || "application/octet-stream" };
        } else if (part.fieldname === "thumbnail") {
          thumbnail = { bytes, mimeType: part.mimetype || "image/jpeg" };
        } else {
          throw invalid(`/${part.fieldname}`, "is not a known field");
        }
      } else {
        texts[part.fieldname] = String(part.value);
      }
    }
  } catch (error) {
    if ((error as { code?: string }).code === "FST_REQ_FILE_TOO_LARGE") {
      throw new ProblemError("PAYLOAD_TOO_LARGE", "The file is larger than this server accepts.");
    }
    throw error;
  }
  if (!file) throw invalid("/file", "is required");
  const parsed = parseInput(uploadFields, texts);
  return {
    file,
    thumbnail,
    fields: {
      category: parsed.category ?? categoryOfMime(file.mimeType),
      width: parsed.width ?? null,
      height: parsed.height ?? null,
      durationMs: parsed.durationMs ?? null,
      waveform: parsed.waveform ?? null,
      blurhash: parsed.blurhash ?? null,
      originalSizeBytes: parsed.originalSizeBytes ?? null,
      compressed: parsed.compressed ?? null,
      metadata: parsed.metadata ?? null,
    },
  };
}
