import { randomUUID } from "node:crypto";
import type { AuthContext } from "../auth/authenticate.js";
import { isUniqueViolation } from "../db/errors.js";
import { ProblemError } from "../problems/problem-error.js";
import type { Clock } from "../util/clock.js";
import type { DriveAddresses } from "./addresses.js";
import { driveCategoryOf, mimeTypeFor } from "./categories.js";
import { DRIVE_CATEGORIES, type DriveNode, type DriveUsage } from "./model.js";
import type { DriveRepository, FileSource, NewNode, NodeRow } from "./repository.js";

/** Each person's drive holds this much unless the server is built with another figure. */
export const DEFAULT_QUOTA_BYTES = 1024 * 1024 * 1024;

/** The rules every drive route shares: whose nodes are whose, folders, names, quota. */
export class Drive {
  readonly nodes: DriveRepository;
  readonly addresses: DriveAddresses;
  readonly quotaBytes: number;
  readonly #clock: Clock;

  constructor(nodes: DriveRepository, addresses: DriveAddresses, quotaBytes: number, clock: Clock) {
    this.nodes = nodes;
    this.addresses = addresses;
    this.quotaBytes = quotaBytes;
    this.#clock = clock;
  }

  /** The person's own node; anyone else's answers the same 404 as an id that does not exist. */
  ownNode(auth: AuthContext, id: string): NodeRow {
    const row = this.nodes.row(id);
    if (!row || row.owner_id !== auth.user.id) throw new ProblemError("NOT_FOUND", "No such file or folder.");
    return row;
  }

  /** The folder a request names as parent: null or absent is the root, anything but an own folder is 404. */
  folderId(auth: AuthContext, parentId: string | null | undefined): string | null {
    if (parentId === null || parentId === undefined) return null;
    const row = this.nodes.row(parentId);
    if (!row || row.owner_id !== auth.user.id || row.kind !== "folder") throw new ProblemError("NOT_FOUND", "No such folder.");
    return row.id;
  }

  requireFile(row: NodeRow, action: string): void {
    if (row.kind !== "file") throw new ProblemError("UNPROCESSABLE", `Only files can be ${action}; this is a folder.`);
  }

  /** Refuses with `QUOTA_EXCEEDED` when `extraBytes` more would not fit in the person's quota. */
  requireRoom(ownerId: string, extraBytes: number): void {
    if (this.usedBytes(ownerId) + extraBytes > this.quotaBytes) {
      throw new ProblemError("QUOTA_EXCEEDED", "The drive has no room for this; delete some files first.");
    }
  }

  usedBytes(ownerId: string): number {
    let used = 0;
    for (const bytes of this.nodes.usage(ownerId).values()) used += bytes;
    return used;
  }

  usage(ownerId: string): DriveUsage {
    const byBytes = this.nodes.usage(ownerId);
    const byCategory = Object.fromEntries(DRIVE_CATEGORIES.map((category) => [category, byBytes.get(category) ?? 0]));
    return { usedBytes: this.usedBytes(ownerId), quotaBytes: this.quotaBytes, byCategory: byCategory as DriveUsage["byCategory"] };
  }

  /** Inserts the node, or answers `CONFLICT` pointing at `namePointer` when its folder has the name already. */
  insert(node: NewNode, now: string, namePointer: string): void {
    try {
      this.nodes.insert(node, now);
    } catch (error) {
      if (isUniqueViolation(error)) throw nameTaken(namePointer);
      throw error;
    }
  }

  /**
   * Stores a file under `name` with its type (completed from the extension when vague) and
   * category, and answers its node; a taken name is `CONFLICT` at `namePointer`. The caller has
   * checked the folder and the quota.
   */
  insertFile(auth: AuthContext, file: { parentId: string | null; name: string; source: FileSource; mimeType: string }, now: string, namePointer: string): DriveNode {
    const mimeType = mimeTypeFor(file.mimeType, file.name);
    const id = randomUUID();
    this.insert(
      {
        id,
        organizationId: auth.organization.id,
        ownerId: auth.user.id,
        parentId: file.parentId,
        name: file.name,
        file: { source: file.source, mimeType, category: driveCategoryOf(mimeType, file.name) },
      },
      now,
      namePointer,
    );
    return this.present(this.nodes.row(id)!);
  }

  present(row: NodeRow): DriveNode {
    return this.addresses.toNode(row, this.#clock.now());
  }
}

/** The answer for a name that another node of the same folder has (letter case aside). */
export function nameTaken(...pointers: string[]): ProblemError {
  return new ProblemError("CONFLICT", "A file or folder of this name is already in the folder.", {
    errors: pointers.map((pointer) => ({ pointer, detail: "is already taken in this folder" })),
  });
}
