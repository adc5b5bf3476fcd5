import { closeSync, openSync, readSync } from "node:fs";
import type { Database, Statement, Transaction } from "better-sqlite3";
import type { DriveCategory, FileContent, NodeKind } from "./model.js";
import { searchPattern } from "../db/search-text.js";

export interface NodeRow {
  id: string;
  organization_id: string;
  owner_id: string;
  parent_id: string | null;
  kind: NodeKind;
  name: string;
  category: DriveCategory | null;
  mime_type: string | null;
  size_bytes: number;
  created_at: string;
  updated_at: string;
}

const ROW_COLUMNS = `id, organization_id, owner_id, parent_id, kind, name, category, mime_type, size_bytes, created_at,
  updated_at`;

export interface NewNode {
  id: string;
  organizationId: string;
  ownerId: string;
  parentId: string | null;
  name: string;
  /** Absent for a folder. */
  file?: { source: FileSource; mimeType: string; category: DriveCategory };
}

/** A file's bytes: in memory (small ones, the seed), or a file on disk of a known size (uploads). */
export type FileSource = { bytes: Buffer } | { path: string; sizeBytes: number };

/** A stored file is kept in pieces of this size. */
export const CHUNK_BYTES = 1024 * 1024;

const sizeOf = (source: FileSource) => ("bytes" in source ? source.bytes.length : source.sizeBytes);

export interface ChildrenQuery {
  ownerId: string;
  parentId: string | null;
  /** Matched anywhere in the name, case-insensitively; `%` and `_` match themselves. */
  search: string | null;
  limit: number;
  offset: number;
}

/**
 * Drive nodes of every person. Rows never carry a file's bytes except through `content`.
 * Names are unique per folder (case aside): inserts and renames that clash throw the
 * database's unique violation, which callers turn into `CONFLICT`.
 */
export class DriveRepository {
  readonly #row: Statement<[string], NodeRow>;
  readonly #children: Statement<Record<string, unknown>, NodeRow>;
  readonly #childCount: Statement<Record<string, unknown>, { total: number }>;
  readonly #chain: Statement<[string], NodeRow>;
  readonly #folders: Statement<Record<string, unknown>, NodeRow>;
  readonly #insert: Statement<Record<string, unknown>>;
  readonly #update: Statement<Record<string, unknown>>;
  readonly #delete: Statement<[string]>;
  readonly #content: Statement<[string], { content: Buffer | null; name: string; mime_type: string }>;
  readonly #usage: Statement<[string], { category: DriveCategory; bytes: number }>;
  readonly #nameTaken: Statement<[string, string | null, string], { id: string }>;
  readonly #hasNodes: Statement<[string], { id: string }>;
  readonly #insertChunk: Statement<[string, number, Buffer]>;
  readonly #chunks: Statement<[string], { bytes: Buffer }>;
  readonly #insertWithFile: Transaction<(node: NewNode, now: string) => void>;

  constructor(db: Database) {
    this.#row = db.prepare(`SELECT ${ROW_COLUMNS} FROM drive_nodes WHERE id = ?`);
    const childFilter = `owner_id = @ownerId AND parent_id IS @parentId
      AND (@pattern IS NULL OR search_fold(name) LIKE @pattern ESCAPE '\\')`;
    this.#children = db.prepare(`
      SELECT ${ROW_COLUMNS} FROM drive_nodes WHERE ${childFilter}
      ORDER BY kind = 'file', name COLLATE NOCASE, id LIMIT @limit OFFSET @offset`);
    this.#childCount = db.prepare(`SELECT COUNT(*) AS total FROM drive_nodes WHERE ${childFilter}`);
    this.#chain = db.prepare(`
      WITH RECURSIVE chain(id, depth) AS (
        SELECT id, 0 FROM drive_nodes WHERE id = ?
        UNION ALL
        SELECT n.parent_id, chain.depth + 1 FROM drive_nodes n JOIN chain ON n.id = chain.id WHERE n.parent_id IS NOT NULL
      )
      SELECT ${ROW_COLUMNS.replace(/(\w+)/g, "n.$1")} FROM chain JOIN drive_nodes n ON n.id = chain.id ORDER BY chain.depth DESC`);
    this.#folders = db.prepare(`
      SELECT ${ROW_COLUMNS} FROM drive_nodes
      WHERE owner_id = @ownerId AND kind = 'folder' AND search_fold(name) LIKE @pattern ESCAPE '\\'
      ORDER BY name COLLATE NOCASE, id LIMIT @limit`);
    this.#insert = db.prepare(`
      INSERT INTO drive_nodes (id, organization_id, owner_id, parent_id, kind, name, category, mime_type, size_bytes,
        content, created_at, updated_at)
      VALUES (@id, @organizationId, @ownerId, @parentId, @kind, @name, @category, @mimeType, @sizeBytes, @content, @now, @now)`);
    this.#update = db.prepare("UPDATE drive_nodes SET name = @name, parent_id = @parentId, updated_at = @now WHERE id = @id");
    this.#delete = db.prepare("DELETE FROM drive_nodes WHERE id = ?");
    this.#content = db.prepare("SELECT content, name, mime_type FROM drive_nodes WHERE id = ? AND kind = 'file'");
    this.#usage = db.prepare(`
      SELECT category, SUM(size_bytes) AS bytes FROM drive_nodes WHERE owner_id = ? AND kind = 'file' GROUP BY category`);
    this.#nameTaken = db.prepare(`
      SELECT id FROM drive_nodes WHERE owner_id = ? AND parent_id IS ? AND name = ? COLLATE NOCASE`);
    this.#hasNodes = db.prepare("SELECT id FROM drive_nodes WHERE owner_id = ? LIMIT 1");
    this.#insertChunk = db.prepare("INSERT INTO drive_file_chunks (node_id, seq, bytes) VALUES (?, ?, ?)");
    this.#chunks = db.prepare("SELECT bytes FROM drive_file_chunks WHERE node_id = ? ORDER BY seq");
    this.#insertWithFile = db.transaction((node: NewNode, now: string) => {
      this.#insertRow(node, now);
      const source = node.file!.source;
      if ("bytes" in source) {
        for (let at = 0, seq = 0; at < source.bytes.length; at += CHUNK_BYTES, seq += 1) {
          this.#insertChunk.run(node.id, seq, source.bytes.subarray(at, at + CHUNK_BYTES));
        }
      } else {
        this.#copyChunks(node.id, source.path);
      }
    });
  }

  /** Copies a file on disk into pieces, one piece in memory at a time. */
  #copyChunks(nodeId: string, path: string): void {
    const piece = Buffer.allocUnsafe(CHUNK_BYTES);
    const fd = openSync(path, "r");
    try {
      for (let seq = 0; ; seq += 1) {
        let filled = 0;
        while (filled < CHUNK_BYTES) {
          const read = readSync(fd, piece, filled, CHUNK_BYTES - filled, null);
          if (read === 0) break;
          filled += read;
        }
        if (filled === 0) break;
        this.#insertChunk.run(nodeId, seq, piece.subarray(0, filled));
        if (filled < CHUNK_BYTES) break;
      }
    } finally {
      closeSync(fd);
    }
  }

  row(id: string): NodeRow | undefined {
    return this.#row.get(id);
  }

  children(query: ChildrenQuery): { rows: NodeRow[]; total: number } {
    const params = { ownerId: query.ownerId, parentId: query.parentId, pattern: searchPattern(query.search) };
    return {
      rows: this.#children.all({ ...params, limit: query.limit, offset: query.offset }),
      total: this.#childCount.get(params)!.total,
    };
  }

  /** The node and the folders above it, the top-most first and the node itself last. */
  chain(id: string): NodeRow[] {
    return this.#chain.all(id);
  }

  /** The person's folders whose name contains `text`, wherever they are. */
  foldersNamed(ownerId: string, text: string, limit: number): NodeRow[] {
    return this.#folders.all({ ownerId, pattern: searchPattern(text), limit });
  }

  /** Inserts the node, a file with all its pieces in one transaction. */
  insert(node: NewNode, now: string): void {
    if (node.file) this.#insertWithFile(node, now);
    else this.#insertRow(node, now);
  }

  #insertRow(node: NewNode, now: string): void {
    this.#insert.run({
      id: node.id,
      organizationId: node.organizationId,
      ownerId: node.ownerId,
      parentId: node.parentId,
      kind: node.file ? "file" : "folder",
      name: node.name,
      category: node.file?.category ?? null,
      mimeType: node.file?.mimeType ?? null,
      sizeBytes: node.file ? sizeOf(node.file.source) : 0,
      content: null,
      now,
    });
  }

  /** Renames and moves in one step; the caller has checked the new parent. */
  update(id: string, name: string, parentId: string | null, now: string): void {
    this.#update.run({ id, name, parentId, now });
  }

  /** Deletes the node; a folder takes everything inside it along. */
  delete(id: string): void {
    this.#delete.run(id);
  }

  /** A file's bytes: its pieces, or the whole content of a file stored before pieces. */
  content(id: string): FileContent | undefined {
    const row = this.#content.get(id);
    if (!row) return undefined;
    const bytes = row.content ?? Buffer.concat(this.#chunks.all(id).map((chunk) => chunk.bytes));
    return { bytes, fileName: row.name, mimeType: row.mime_type };
  }

  /** Bytes of the person's files by category. */
  usage(ownerId: string): Map<DriveCategory, number> {
    return new Map(this.#usage.all(ownerId).map((row) => [row.category, row.bytes]));
  }

  nameTaken(ownerId: string, parentId: string | null, name: string): boolean {
    return this.#nameTaken.get(ownerId, parentId, name) !== undefined;
  }

  hasNodes(ownerId: string): boolean {
    return this.#hasNodes.get(ownerId) !== undefined;
  }
}
