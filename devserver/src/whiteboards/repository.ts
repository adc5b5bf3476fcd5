import type { Database, Statement } from "better-sqlite3";
import { searchPattern } from "../db/search-text.js";

export interface BoardRow {
  id: string;
  organization_id: string;
  owner_id: string;
  title: string;
  created_at: string;
  updated_at: string;
  thumbnail_version: string | null;
}

const ROW_COLUMNS = "id, organization_id, owner_id, title, created_at, updated_at, thumbnail_version";

/** The whiteboards table; every statement is prepared once with bound parameters. */
export class WhiteboardRepository {
  readonly #row: Statement<[string], BoardRow>;
  readonly #content: Statement<[string], { content: string }>;
  readonly #page: Statement<Record<string, unknown>, BoardRow>;
  readonly #count: Statement<Record<string, unknown>, { total: number }>;
  readonly #insert: Statement<Record<string, unknown>>;
  readonly #title: Statement<Record<string, unknown>>;
  readonly #scene: Statement<Record<string, unknown>>;
  readonly #thumbnail: Statement<Record<string, unknown>>;
  readonly #thumbnailBytes: Statement<[string], { thumbnail: Buffer | null; thumbnail_type: string | null }>;
  readonly #delete: Statement<[string]>;

  constructor(db: Database) {
    this.#row = db.prepare(`SELECT ${ROW_COLUMNS} FROM whiteboards WHERE id = ?`);
    this.#content = db.prepare("SELECT content FROM whiteboards WHERE id = ?");
    const filter = "owner_id = @ownerId AND (@pattern IS NULL OR search_fold(title) LIKE @pattern ESCAPE '\\')";
    this.#page = db.prepare(`
      SELECT ${ROW_COLUMNS} FROM whiteboards WHERE ${filter}
      ORDER BY updated_at DESC, id LIMIT @limit OFFSET @offset`);
    this.#count = db.prepare(`SELECT COUNT(*) AS total FROM whiteboards WHERE ${filter}`);
    this.#insert = db.prepare(`
      INSERT INTO whiteboards (id, organization_id, owner_id, title, timezone, content, created_at, updated_at)
      VALUES (@id, @organizationId, @ownerId, @title, @timezone, @content, @now, @now)`);
    this.#title = db.prepare("UPDATE whiteboards SET title = @title, updated_at = @now WHERE id = @id");
    this.#scene = db.prepare("UPDATE whiteboards SET content = @content, updated_at = @now WHERE id = @id");
    this.#thumbnail = db.prepare(`
      UPDATE whiteboards SET thumbnail = @bytes, thumbnail_type = @type, thumbnail_version = @version WHERE id = @id`);
    this.#thumbnailBytes = db.prepare("SELECT thumbnail, thumbnail_type FROM whiteboards WHERE id = ?");
    this.#delete = db.prepare("DELETE FROM whiteboards WHERE id = ?");
  }

  row(id: string): BoardRow | undefined {
    return this.#row.get(id);
  }

  content(id: string): string | undefined {
    return this.#content.get(id)?.content;
  }

  page(ownerId: string, search: string | null, limit: number, offset: number): { rows: BoardRow[]; total: number } {
    const params = { ownerId, pattern: searchPattern(search) };
    return { rows: this.#page.all({ ...params, limit, offset }), total: this.#count.get(params)!.total };
  }

  insert(board: { id: string; organizationId: string; ownerId: string; title: string; timezone: string; content: string }, now: string): void {
    this.#insert.run({ ...board, now });
  }

  setTitle(id: string, title: string, now: string): void {
    this.#title.run({ id, title, now });
  }

  setContent(id: string, content: string, now: string): void {
    this.#scene.run({ id, content, now });
  }

  setThumbnail(id: string, bytes: Buffer, type: string, version: string): void {
    this.#thumbnail.run({ id, bytes, type, version });
  }

  thumbnail(id: string): { bytes: Buffer; type: string } | null {
    const row = this.#thumbnailBytes.get(id);
    return row?.thumbnail && row.thumbnail_type ? { bytes: row.thumbnail, type: row.thumbnail_type } : null;
  }

  delete(id: string): void {
    this.#delete.run(id);
  }
}
