import type { Database, Statement } from "better-sqlite3";
import type { AuthContext } from "../auth/authenticate.js";
import { randomToken } from "../auth/secrets.js";
import { isoTimestamp } from "../util/clock.js";

/** A transfer ticket is good for this long after it is made. */
export const TICKET_TTL_MS = 10 * 60 * 1000;

export interface IssuedTicket<Destination extends string> {
  ticket: string;
  destination: Destination;
  expiresAt: string;
}

interface TicketRow {
  organization_id: string;
  user_id: string;
  subject_id: string;
  destination: string;
  expires_at: string;
  used_at: string | null;
}

/**
 * One-use tickets that hand something the holder may read (a chat or mail attachment, a drive
 * file) to one other destination: bound to the person who took the ticket, to that destination,
 * and to `TICKET_TTL_MS`. Every kind lives in a table of the same shape.
 */
export class OneUseTickets<Destination extends string> {
  readonly #insert: Statement<Record<string, unknown>>;
  readonly #get: Statement<[string], TicketRow>;
  readonly #use: Statement<[string, string]>;

  constructor(db: Database, table: "chat_transfer_tickets" | "drive_transfer_tickets" | "mail_transfer_tickets", subjectColumn: "attachment_id" | "node_id") {
    this.#insert = db.prepare(`
      INSERT INTO ${table} (ticket, organization_id, user_id, ${subjectColumn}, destination, expires_at)
      VALUES (@ticket, @organizationId, @userId, @subjectId, @destination, @expiresAt)`);
    this.#get = db.prepare(`
      SELECT organization_id, user_id, ${subjectColumn} AS subject_id, destination, expires_at, used_at FROM ${table}
      WHERE ticket = ?`);
    this.#use = db.prepare(`UPDATE ${table} SET used_at = ? WHERE ticket = ?`);
  }

  /** A new ticket of this person's for `subjectId`, good until `TICKET_TTL_MS` after `nowMs`. */
  issue(auth: AuthContext, subjectId: string, destination: Destination, nowMs: number): IssuedTicket<Destination> {
    const issued = { ticket: randomToken(), destination, expiresAt: isoTimestamp(nowMs + TICKET_TTL_MS) };
    this.#insert.run({ ...issued, organizationId: auth.organization.id, userId: auth.user.id, subjectId });
    return issued;
  }

  /**
   * Marks the ticket used and answers the id it names, when it belongs to this person, is meant
   * for `destination`, unused and not expired; otherwise undefined and the ticket is untouched.
   */
  take(ticket: string, auth: AuthContext, destination: string, now: string): string | undefined {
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
    return row.subject_id;
  }
}

/** Tickets that hand a chat attachment to the holder's drive or to chat again. */
export class TransferTickets extends OneUseTickets<"drive" | "chat"> {
  constructor(db: Database) {
    super(db, "chat_transfer_tickets", "attachment_id");
  }
}
