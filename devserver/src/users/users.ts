import type { Database, Statement } from "better-sqlite3";

export type Role = "admin" | "user";
export type Theme = "dark" | "light";

export interface User {
  id: string;
  organizationId: string;
  email: string;
  phone: string | null;
  fullName: string | null;
  avatarUrl: string | null;
  unit: string | null;
  role: Role;
  theme: Theme | null;
  passwordHash: string;
  mustChangePassword: boolean;
  /** A person switched off by an administrator cannot sign in or use a session. */
  isActive: boolean;
  /** Set when an administrator deleted the person; the row stays for what they wrote. */
  deletedAt: string | null;
  createdAt: string;
  updatedAt: string;
}

interface UserRow {
  id: string;
  organization_id: string;
  email: string;
  phone: string | null;
  full_name: string | null;
  avatar_url: string | null;
  unit: string | null;
  role: Role;
  theme: Theme | null;
  password_hash: string;
  must_change_password: 0 | 1;
  is_active: 0 | 1;
  deleted_at: string | null;
  created_at: string;
  updated_at: string;
}

const fromRow = (row: UserRow): User => ({
  id: row.id,
  organizationId: row.organization_id,
  email: row.email,
  phone: row.phone,
  fullName: row.full_name,
  avatarUrl: row.avatar_url,
  unit: row.unit,
  role: row.role,
  theme: row.theme,
  passwordHash: row.password_hash,
  mustChangePassword: row.must_change_password === 1,
  isActive: row.is_active === 1,
  deletedAt: row.deleted_at,
  createdAt: row.created_at,
  updatedAt: row.updated_at,
});

export interface NewUser {
  id: string;
  organizationId: string;
  email: string;
  phone?: string | null;
  fullName?: string | null;
  role: Role;
  passwordHash: string;
  mustChangePassword?: boolean;
}

/** Fields a person may change on their own profile; `undefined` leaves a field as it is. */
export interface ProfilePatch {
  fullName?: string | null;
  avatarUrl?: string | null;
  phone?: string | null;
  unit?: string | null;
  theme?: Theme | null;
}

/** Whether the person may sign in and keep using a session. */
export const mayUseSystem = (user: User): boolean => user.isActive && user.deletedAt === null;

/** E-mail addresses are compared without regard to case, so they are kept lower-cased. */
export const normalizeEmail = (email: string): string => email.trim().toLowerCase();

export class UserRepository {
  readonly #db: Database;
  readonly #byId: Statement<[string, string], UserRow>;
  readonly #byEmail: Statement<[string, string], UserRow>;
  readonly #byPhone: Statement<[string, string], UserRow>;
  readonly #inOrganization: Statement<[string], UserRow>;
  readonly #colleague: Statement<[string, string], { id: string }>;
  readonly #insert: Statement<Record<string, unknown>>;
  readonly #setPassword: Statement<[string, 0 | 1, string, string]>;

  constructor(db: Database) {
    this.#db = db;
    this.#byId = db.prepare("SELECT * FROM users WHERE organization_id = ? AND id = ?");
    this.#byEmail = db.prepare("SELECT * FROM users WHERE organization_id = ? AND email = ?");
    this.#byPhone = db.prepare("SELECT * FROM users WHERE organization_id = ? AND phone = ?");
    this.#inOrganization = db.prepare("SELECT * FROM users WHERE organization_id = ? AND deleted_at IS NULL ORDER BY email");
    this.#colleague = db.prepare("SELECT id FROM users WHERE organization_id = ? AND id = ? AND deleted_at IS NULL");
    this.#insert = db.prepare(`
      INSERT INTO users (id, organization_id, email, phone, full_name, role, password_hash,
                         must_change_password, created_at, updated_at)
      VALUES (@id, @organizationId, @email, @phone, @fullName, @role, @passwordHash,
              @mustChangePassword, @now, @now)`);
    this.#setPassword = db.prepare(
      "UPDATE users SET password_hash = ?, must_change_password = ?, updated_at = ? WHERE id = ?",
    );
  }

  find(organizationId: string, id: string): User | undefined {
    const row = this.#byId.get(organizationId, id);
    return row && fromRow(row);
  }

  /**
   * Whether the id names a person of the organization who has not been deleted: someone who may
   * be made a member, a recipient or a sharer. A deleted person's row stays for what they wrote,
   * but to these calls the id is as unknown as one that never existed.
   */
  isColleague(organizationId: string, id: string): boolean {
    return this.#colleague.get(organizationId, id) !== undefined;
  }

  findByEmail(organizationId: string, email: string): User | undefined {
    const row = this.#byEmail.get(organizationId, normalizeEmail(email));
    return row && fromRow(row);
  }

  findByPhone(organizationId: string, phone: string): User | undefined {
    const row = this.#byPhone.get(organizationId, phone);
    return row && fromRow(row);
  }

  listInOrganization(organizationId: string): User[] {
    return this.#inOrganization.all(organizationId).map(fromRow);
  }

  insert(user: NewUser, now: string): void {
    this.#insert.run({
      id: user.id,
      organizationId: user.organizationId,
      email: normalizeEmail(user.email),
      phone: user.phone ?? null,
      fullName: user.fullName ?? null,
      role: user.role,
      passwordHash: user.passwordHash,
      mustChangePassword: user.mustChangePassword ? 1 : 0,
      now,
    });
  }

  setPassword(id: string, passwordHash: string, mustChangePassword: boolean, now: string): void {
    this.#setPassword.run(passwordHash, mustChangePassword ? 1 : 0, now, id);
  }

  /** Column names come from this fixed map, never from the request; values are bound. */
  updateProfile(id: string, patch: ProfilePatch, now: string): void {
    const columns: Record<keyof ProfilePatch, string> = {
      fullName: "full_name",
      avatarUrl: "avatar_url",
      phone: "phone",
      unit: "unit",
      theme: "theme",
    };
    const assignments: string[] = [];
    const values: unknown[] = [];
    for (const key of Object.keys(columns) as (keyof ProfilePatch)[]) {
      if (patch[key] === undefined) continue;
      assignments.push(`${columns[key]} = ?`);
      values.push(patch[key]);
    }
    if (assignments.length === 0) return;
    this.#db.prepare(`UPDATE users SET ${assignments.join(", ")}, updated_at = ? WHERE id = ?`).run(...values, now, id);
  }
}
