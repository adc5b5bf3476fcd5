import type { Database, Statement } from "better-sqlite3";
import type { AuthContext } from "../auth/authenticate.js";

export interface NewTicket {
  ticket: string;
  organizationId: string;
  userId: string;
  attachmentId: string;
  destination: "drive" | "chat";
  expiresAt: string;
}

interface TicketRow {
  ticket: string;
  organization_id: string;
  user_id: string;
  attachment_id: string;
  destination: string;
  expires_at: string;
  used_at: string | null;
}

/** One-use tickets that hand an attachment to the ticket holder's other destination. */
export class TransferTickets {
  readonly #insert: Statement<Record<string, unknown>>;
  readonly #get: Statement<[string], TicketRow>;
  readonly #use: Statement<[string, string]>;

  constructor(db: Database) {
    this.#insert = db.prepare(`
      INSERT INTO chat_transfer_tickets (ticket, organization_id, user_id, attachment_id, destination, expires_at)
      VALUES (@ticket, @organizationId, @userId, @attachmentId, @destination, @expiresAt)`);
    this.#get = db.prepare("SELECT * FROM chat_transfer_tickets WHERE ticket = ?");
    this.#use = db.prepare("UPDATE chat_transfer_tickets SET used_at = ? WHERE ticket = ?");
  }

  insert(ticket: NewTicket): void {
    this.#insert.run({ ...ticket });
  }

  /**
   * Marks the ticket used and answers what it names, when it belongs to this person, is meant
   * for `destination`, unused and not expired; otherwise undefined and the ticket is untouched.
   */
  take(ticket: string, auth: AuthContext, destination: string, now: string): { attachmentId: string } | undefined {
    const row = this.#get.get(ticket);
    const usable =
      row &&
      row.organization_id === auth.organization.id &&
      row.user_id === auth.user.id &&
      row.destination === destination &&
      row.used_at === null &&
      row.expires_at > now;
    if (!row || !usable) return undefined;
    this.#use.run(now, ticket);
    return { attachmentId: row.attachment_id };
  }
}
