import type { Database, Statement } from "better-sqlite3";

export interface Organization {
  id: string;
  title: string;
  logoUrl: string | null;
  createdAt: string;
}

interface OrganizationRow {
  id: string;
  title: string;
  logo_url: string | null;
  created_at: string;
}

const fromRow = (row: OrganizationRow): Organization => ({
  id: row.id,
  title: row.title,
  logoUrl: row.logo_url,
  createdAt: row.created_at,
});

export class OrganizationRepository {
  readonly #byId: Statement<[string], OrganizationRow>;
  readonly #all: Statement<[], OrganizationRow>;
  readonly #insert: Statement<[string, string, string | null, string]>;

  constructor(db: Database) {
    this.#byId = db.prepare("SELECT * FROM organizations WHERE id = ?");
    this.#all = db.prepare("SELECT * FROM organizations ORDER BY id");
    this.#insert = db.prepare(
      "INSERT INTO organizations (id, title, logo_url, created_at) VALUES (?, ?, ?, ?) ON CONFLICT (id) DO NOTHING",
    );
  }

  find(id: string): Organization | undefined {
    const row = this.#byId.get(id);
    return row && fromRow(row);
  }

  list(): Organization[] {
    return this.#all.all().map(fromRow);
  }

  /** Returns false when an organization with that ID already exists (it is left unchanged). */
  insertIfMissing(org: { id: string; title: string; logoUrl?: string | null }, now: string): boolean {
    return this.#insert.run(org.id, org.title, org.logoUrl ?? null, now).changes === 1;
  }
}
