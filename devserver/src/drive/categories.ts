import type { DriveCategory } from "./model.js";

const WORD_TYPES = new Set([
  "application/msword",
  "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
  "application/rtf",
]);
const EXCEL_TYPES = new Set([
  "application/vnd.ms-excel",
  "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
  "text/csv",
]);

/** The usual type of a file by its extension, for uploads that arrive without a useful one. */
const TYPE_BY_EXTENSION: Record<string, string> = {
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  gif: "image/gif",
  webp: "image/webp",
  bmp: "image/bmp",
  tif: "image/tiff",
  tiff: "image/tiff",
  svg: "image/svg+xml",
  mp3: "audio/mpeg",
  ogg: "audio/ogg",
  opus: "audio/ogg",
  wav: "audio/wav",
  m4a: "audio/mp4",
  weba: "audio/webm",
  mp4: "video/mp4",
  webm: "video/webm",
  mov: "video/quicktime",
  mkv: "video/x-matroska",
  pdf: "application/pdf",
  doc: "application/msword",
  docx: "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
  rtf: "application/rtf",
  xls: "application/vnd.ms-excel",
  xlsx: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
  csv: "text/csv",
  ppt: "application/vnd.ms-powerpoint",
  pptx: "application/vnd.openxmlformats-officedocument.presentationml.presentation",
  txt: "text/plain",
  zip: "application/zip",
  "7z": "application/x-7z-compressed",
};

const extensionOf = (fileName: string): string => {
  const dot = fileName.lastIndexOf(".");
  return dot > 0 ? fileName.slice(dot + 1).toLowerCase() : "";
};

/** `image/PNG; q=1` → `image/png`. */
export const bareMimeType = (mimeType: string): string => mimeType.split(";")[0]!.trim().toLowerCase();

/**
 * The type to keep for an uploaded file: the one it came with, unless that says nothing
 * (missing or `application/octet-stream`) and the extension is a known one.
 */
export function mimeTypeFor(given: string | undefined, fileName: string): string {
  const bare = given ? bareMimeType(given) : "";
  if (bare !== "" && bare !== "application/octet-stream") return given!.trim();
  return TYPE_BY_EXTENSION[extensionOf(fileName)] ?? "application/octet-stream";
}

/** The drive category of a file: by its type, or by its extension when the type says nothing. */
export function driveCategoryOf(mimeType: string, fileName: string): DriveCategory {
  return categoryOfType(bareMimeType(mimeTypeFor(mimeType, fileName)));
}

function categoryOfType(type: string): DriveCategory {
  if (type.startsWith("image/")) return "image";
  if (type.startsWith("audio/")) return "audio";
  if (type.startsWith("video/")) return "video";
  if (type === "application/pdf") return "pdf";
  if (WORD_TYPES.has(type)) return "docx";
  if (EXCEL_TYPES.has(type)) return "excel";
  return "other";
}
