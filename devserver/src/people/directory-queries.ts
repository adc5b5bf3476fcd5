import type { Database, Statement } from "better-sqlite3";
import { searchPattern } from "../db/search-text.js";

/** A person as the organization's directory lists them. */
export interface DirectoryUser {
  id: string;
  fullName: string | null;
  email: string;
  avatarUrl: string | null;
  unit: string | null;
}

export interface DirectoryGroup {
  id: string;
  /** Unique in the organization; two groups may share a name. */
  path: string;
  name: string;
  description: string | null;
  avatarUrl: string | null;
  memberCount: number;
}

export type GroupRole = "reader" | "sender" | "admin";

interface PageQuery {
  organizationId: string;
  /** Matched anywhere in the name (and e-mail for people), case-insensitively; `%` and `_` match themselves. */
  search: string | null;
  limit: number;
  offset: number;
}


/** Read side of people and groups, one organization at a time, for the directory endpoints. */
export class DirectoryQueries {
  readonly #users: Statement<Record<string, unknown>, DirectoryUser>;
  readonly #userCount: Statement<Record<string, unknown>, { total: number }>;
  readonly #groups: Statement<Record<string, unknown>, DirectoryGroup>;
  readonly #groupCount: Statement<Record<string, unknown>, { total: number }>;
  readonly #insertGroup: Statement<Record<string, unknown>>;
  readonly #insertMember: Statement<Record<string, unknown>>;
  readonly #groupByPathOrName: Statement<[string, string, string], { id: string }>;

  constructor(db: Database) {
    const userFilter = `organization_id = @organizationId AND deleted_at IS NULL
      AND (@pattern IS NULL OR search_fold(full_name) LIKE @pattern ESCAPE '\\' OR search_fold(email) LIKE @pattern ESCAPE '\\')`;
    this.#users = db.prepare(`
      SELECT id, full_name AS fullName, email, avatar_url AS avatarUrl, unit FROM users
      WHERE ${userFilter} ORDER BY COALESCE(full_name, email), id LIMIT @limit OFFSET @offset`);
    this.#userCount = db.prepare(`SELECT COUNT(*) AS total FROM users WHERE ${userFilter}`);
    const groupFilter = `g.organization_id = @organizationId AND (@pattern IS NULL OR search_fold(g.name) LIKE @pattern ESCAPE '\\')`;
    this.#groups = db.prepare(`
      SELECT g.id, g.path, g.name, g.description, g.avatar_url AS avatarUrl,
             (SELECT COUNT(*) FROM group_members m WHERE m.group_id = g.id) AS memberCount
      FROM groups g WHERE ${groupFilter} ORDER BY g.name, g.id LIMIT @limit OFFSET @offset`);
    this.#groupCount = db.prepare(`SELECT COUNT(*) AS total FROM groups g WHERE ${groupFilter}`);
    this.#insertGroup = db.prepare(`
      INSERT INTO groups (id, organization_id, path, name, description, created_at, updated_at)
      VALUES (@id, @organizationId, @path, @name, @description, @now, @now)`);
    this.#insertMember = db.prepare("INSERT INTO group_members (id, group_id, user_id, role) VALUES (@id, @groupId, @userId, @role)");
    this.#groupByPathOrName = db.prepare("SELECT id FROM groups WHERE organization_id = ? AND (path = ? OR name = ?)");
  }

  users(query: PageQuery): { items: DirectoryUser[]; total: number } {
    const params = { ...query, pattern: searchPattern(query.search) };
    return { items: this.#users.all(params), total: this.#userCount.get(params)?.total ?? 0 };
  }

  groups(query: PageQuery): { items: DirectoryGroup[]; total: number } {
    const params = { ...query, pattern: searchPattern(query.search) };
    return { items: this.#groups.all(params), total: this.#groupCount.get(params)?.total ?? 0 };
  }

  /** Whether a group has this path or name (a group made before paths existed has only its name). */
  hasGroup(organizationId: string, path: string, name: string): boolean {
    return this.#groupByPathOrName.get(organizationId, path, name) !== undefined;
  }

  insertGroup(
    group: { id: string; organizationId: string; path: string; name: string; description: string | null },
    now: string,
  ): void {
    this.#insertGroup.run({ ...group, now });
  }

  addMember(member: { id: string; groupId: string; userId: string; role: GroupRole }): void {
    this.#insertMember.run(member);
  }
}
