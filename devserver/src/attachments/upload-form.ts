import type { FastifyRequest } from "fastify";
import { parseInput } from "../problems/parse.js";
import type { UploadFields } from "./model.js";
import { type FormFile, invalidField, readMultipartForm } from "./multipart-form.js";
import { categoryOfMime, uploadFields } from "./schemas.js";

export interface UploadForm {
  file: FormFile;
  thumbnail: { bytes: Buffer; mimeType: string } | null;
  fields: UploadFields;
}

/** Reads the multipart upload form: `file`, an optional `thumbnail` file and the metadata fields. */
export async function readUploadForm(request: FastifyRequest): Promise<UploadForm> {
  const { files, texts } = await readMultipartForm(request, ["file", "thumbnail"]);
  const file = files.get("file");
  if (!file) throw invalidField("/file", "is required");
  const poster = files.get("thumbnail");
  const parsed = parseInput(uploadFields, texts);
  return {
    file,
    thumbnail: poster ? { bytes: poster.bytes, mimeType: poster.mimeType === "application/octet-stream" ? "image/jpeg" : poster.mimeType } : null,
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
