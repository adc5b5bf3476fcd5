import type { Database, Statement } from "better-sqlite3";
import { type GroupRole } from "../people/directory-queries.js";
import type { Role } from "../users/users.js";
import { searchPattern } from "../db/search-text.js";

/** A person as the administration pages list and edit them. */
export interface AdministeredUser {
  id: string;
  fullName: string | null;
  email: string;
  phone: string | null;
  unit: string | null;
  role: Role;
  isActive: boolean;
  avatarUrl: string | null;
}

export interface AdministeredGroup {
  id: string;
  path: string;
  name: string;
  description: string | null;
  avatarUrl: string | null;
  memberCount: number;
}

export interface GroupMember {
  id: string;
  userId: string | null;
  role: GroupRole;
  user: { id: string; fullName: string | null; avatarUrl: string | null } | null;
}

interface UserRow {
  id: string;
  fullName: string | null;
  email: string;
  phone: string | null;
  unit: string | null;
  role: Role;
  isActive: 0 | 1;
  avatarUrl: string | null;
}

interface MemberRow {
  id: string;
  userId: string | null;
  role: GroupRole;
  fullName: string | null;
  avatarUrl: string | null;
}

const userOf = (row: UserRow): AdministeredUser => ({ ...row, isActive: row.isActive === 1 });
const memberOf = (row: MemberRow): GroupMember => ({
  id: row.id,
  userId: row.userId,
  role: row.role,
  user: row.userId === null ? null : { id: row.userId, fullName: row.fullName, avatarUrl: row.avatarUrl },
});

const USER_COLUMNS = `id, full_name AS fullName, email, phone, unit, role, is_active AS isActive, avatar_url AS avatarUrl`;

export interface PageQuery {
  organizationId: string;
  search: string | null;
  limit: number;
  offset: number;
}

/** Fields an administrator may change on a person; `undefined` leaves a field as it is. */
export interface UserPatch {
  fullName?: string;
  email?: string;
  phone?: string | null;
  unit?: string | null;
  role?: Role;
  isActive?: boolean;
}

/** Column names come from this fixed map, never from the request; values are bound. */
const USER_PATCH_COLUMNS: Record<keyof UserPatch, string> = {
  fullName: "full_name",
  email: "email",
  phone: "phone",
  unit: "unit",
  role: "role",
  isActive: "is_active",
};

/** Administration reads and writes, one organization at a time; every statement is prepared once. */
export class AdminStore {
  readonly #db: Database;
  readonly #users: Statement<Record<string, unknown>, UserRow>;
  readonly #userCount: Statement<Record<string, unknown>, { total: number }>;
  readonly #user: Statement<[string, string], UserRow>;
  readonly #otherActiveAdmins: Statement<[string, string], { total: number }>;
  readonly #softDelete: Statement<Record<string, unknown>>;
  readonly #leaveGroups: Statement<[string]>;
  readonly #revokeSessions: Statement<[string, string]>;
  readonly #group: Statement<[string, string], AdministeredGroup>;
  readonly #updateGroup: Statement<Record<string, unknown>>;
  readonly #deleteGroup: Statement<[string, string]>;
  readonly #members: Statement<Record<string, unknown>, MemberRow>;
  readonly #memberCount: Statement<[string], { total: number }>;
  readonly #member: Statement<[string, string], MemberRow>;
  readonly #setMemberRole: Statement<[string, string, string]>;
  readonly #deleteMember: Statement<[string, string]>;

  constructor(db: Database) {
    this.#db = db;
    const userFilter = `organization_id = @organizationId AND deleted_at IS NULL
      AND (@pattern IS NULL OR search_fold(full_name) LIKE @pattern ESCAPE '\\' OR search_fold(email) LIKE @pattern ESCAPE '\\'
           OR search_fold(phone) LIKE @pattern ESCAPE '\\' OR search_fold(unit) LIKE @pattern ESCAPE '\\')`;
    this.#users = db.prepare(`
      SELECT ${USER_COLUMNS} FROM users WHERE ${userFilter}
      ORDER BY COALESCE(full_name, email), id LIMIT @limit OFFSET @offset`);
    this.#userCount = db.prepare(`SELECT COUNT(*) AS total FROM users WHERE ${userFilter}`);
    this.#user = db.prepare(`SELECT ${USER_COLUMNS} FROM users WHERE organization_id = ? AND id = ? AND deleted_at IS NULL`);
    this.#otherActiveAdmins = db.prepare(`
      SELECT COUNT(*) AS total FROM users
      WHERE organization_id = ? AND id <> ? AND role = 'admin' AND is_active = 1 AND deleted_at IS NULL`);
    this.#softDelete = db.prepare(`
      UPDATE users SET deleted_at = @now, deleted_email = email, deleted_phone = phone,
                       email = 'deleted:' || id, phone = NULL, is_active = 0, updated_at = @now
      WHERE organization_id = @organizationId AND id = @id AND deleted_at IS NULL`);
    this.#leaveGroups = db.prepare("DELETE FROM group_members WHERE user_id = ?");
    this.#revokeSessions = db.prepare("UPDATE sessions SET revoked_at = ? WHERE user_id = ? AND revoked_at IS NULL");
    this.#group = db.prepare(`
      SELECT g.id, g.path, g.name, g.description, g.avatar_url AS avatarUrl,
             (SELECT COUNT(*) FROM group_members m WHERE m.group_id = g.id) AS memberCount
      FROM groups g WHERE g.organization_id = ? AND g.id = ?`);
    this.#updateGroup = db.prepare(`
      UPDATE groups SET name = @name, description = @description, avatar_url = @avatarUrl, updated_at = @now
      WHERE organization_id = @organizationId AND id = @id`);
    this.#deleteGroup = db.prepare("DELETE FROM groups WHERE organization_id = ? AND id = ?");
    const memberColumns = `m.id, m.user_id AS userId, m.role, u.full_name AS fullName, u.avatar_url AS avatarUrl`;
    this.#members = db.prepare(`
      SELECT ${memberColumns} FROM group_members m LEFT JOIN users u ON u.id = m.user_id
      WHERE m.group_id = @groupId ORDER BY COALESCE(u.full_name, u.email), m.id LIMIT @limit OFFSET @offset`);
    this.#memberCount = db.prepare("SELECT COUNT(*) AS total FROM group_members WHERE group_id = ?");
    this.#member = db.prepare(`SELECT ${memberColumns} FROM group_members m LEFT JOIN users u ON u.id = m.user_id WHERE m.group_id = ? AND m.id = ?`);
    this.#setMemberRole = db.prepare("UPDATE group_members SET role = ? WHERE group_id = ? AND id = ?");
    this.#deleteMember = db.prepare("DELETE FROM group_members WHERE group_id = ? AND id = ?");
  }

  /** Runs `work` in one transaction, so a check and the change it guards cannot be split. */
  transaction<T>(work: () => T): T {
    return this.#db.transaction(work)();
  }

  users(query: PageQuery): { items: AdministeredUser[]; total: number } {
    const params = { ...query, pattern: searchPattern(query.search) };
    return { items: this.#users.all(params).map(userOf), total: this.#userCount.get(params)?.total ?? 0 };
  }

  /** A person who is not deleted. */
  user(organizationId: string, id: string): AdministeredUser | undefined {
    const row = this.#user.get(organizationId, id);
    return row && userOf(row);
  }

  /** Active administrators of the organization other than `userId`. */
  otherActiveAdmins(organizationId: string, userId: string): number {
    return this.#otherActiveAdmins.get(organizationId, userId)?.total ?? 0;
  }

  updateUser(organizationId: string, id: string, patch: UserPatch, now: string): void {
    const assignments: string[] = [];
    const values: unknown[] = [];
    for (const key of Object.keys(USER_PATCH_COLUMNS) as (keyof UserPatch)[]) {
      const value = patch[key];
      if (value === undefined) continue;
      assignments.push(`${USER_PATCH_COLUMNS[key]} = ?`);
      values.push(typeof value === "boolean" ? (value ? 1 : 0) : value);
    }
    if (assignments.length === 0) return;
    this.#db
      .prepare(`UPDATE users SET ${assignments.join(", ")}, updated_at = ? WHERE organization_id = ? AND id = ? AND deleted_at IS NULL`)
      .run(...values, now, organizationId, id);
  }

  /** Marks the person deleted and frees their e-mail and mobile number; false when already gone. */
  softDeleteUser(organizationId: string, id: string, now: string): boolean {
    const deleted = this.#softDelete.run({ organizationId, id, now }).changes === 1;
    if (deleted) this.#leaveGroups.run(id);
    return deleted;
  }

  /** Ends every session of the person; their access tokens stop working with them. */
  revokeSessionsOf(userId: string, now: string): number {
    return this.#revokeSessions.run(now, userId).changes;
  }

  group(organizationId: string, id: string): AdministeredGroup | undefined {
    return this.#group.get(organizationId, id);
  }

  updateGroup(
    organizationId: string,
    id: string,
    fields: { name: string; description: string | null; avatarUrl: string | null },
    now: string,
  ): boolean {
    return this.#updateGroup.run({ organizationId, id, ...fields, now }).changes === 1;
  }

  deleteGroup(organizationId: string, id: string): boolean {
    return this.#deleteGroup.run(organizationId, id).changes === 1;
  }

  members(groupId: string, limit: number, offset: number): { items: GroupMember[]; total: number } {
    return {
      items: this.#members.all({ groupId, limit, offset }).map(memberOf),
      total: this.#memberCount.get(groupId)?.total ?? 0,
    };
  }

  member(groupId: string, id: string): GroupMember | undefined {
    const row = this.#member.get(groupId, id);
    return row && memberOf(row);
  }

  setMemberRole(groupId: string, id: string, role: GroupRole): boolean {
    return this.#setMemberRole.run(role, groupId, id).changes === 1;
  }

  deleteMember(groupId: string, id: string): boolean {
    return this.#deleteMember.run(groupId, id).changes === 1;
  }
}
