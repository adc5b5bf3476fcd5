import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";

export const MANIFEST_FILE = "manifest.json";
export const SIGNATURE_SUFFIX = ".minisig";

/** A file name in the updates folder: no folders, no dot files. */
export const ARCHIVE_NAME = /^[A-Za-z0-9][A-Za-z0-9._-]{0,199}$/;

export type ManifestLoad =
  | { kind: "none" }
  | { kind: "invalid"; reason: string }
  | { kind: "manifest"; manifest: Record<string, unknown> };

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * Reads `manifest.json` and completes it for the origin it is served from: a platform `url`
 * that is a bare file name becomes `<origin>/downloads/<name>`, and a missing `signature` is
 * taken from `<name>.minisig` beside the archive. Anything else is served as written, so tests
 * can publish deliberately incomplete manifests.
 */
export function loadManifest(updatesDir: string | null, origin: string): ManifestLoad {
  if (!updatesDir) return { kind: "none" };
  const path = join(updatesDir, MANIFEST_FILE);
  if (!existsSync(path)) return { kind: "none" };
  let manifest: unknown;
  try {
    manifest = JSON.parse(readFileSync(path, "utf8"));
  } catch (error) {
    return { kind: "invalid", reason: `${MANIFEST_FILE} is not valid JSON: ${(error as Error).message}` };
  }
  if (!isRecord(manifest)) return { kind: "invalid", reason: `${MANIFEST_FILE} must hold a JSON object` };
  if (isRecord(manifest.platforms)) {
    for (const entry of Object.values(manifest.platforms)) {
      if (!isRecord(entry) || typeof entry.url !== "string" || !ARCHIVE_NAME.test(entry.url)) continue;
      const name = entry.url;
      entry.url = `${origin}/downloads/${encodeURIComponent(name)}`;
      const signaturePath = join(updatesDir, name + SIGNATURE_SUFFIX);
      if (entry.signature === undefined && existsSync(signaturePath)) {
        entry.signature = readFileSync(signaturePath, "utf8");
      }
    }
  }
  return { kind: "manifest", manifest };
}
