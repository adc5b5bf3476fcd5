import type { Database } from "better-sqlite3";
import { OneUseTickets } from "../attachments/transfer-tickets.js";
import type { AuthContext } from "../auth/authenticate.js";
import type { FileContent } from "../drive/model.js";
import type { MailRepository } from "./repository.js";

/** One-use tickets that hand a mail attachment the holder may read to the holder's drive. */
export class MailTransferTickets extends OneUseTickets<"drive"> {
  readonly #mail: MailRepository;

  constructor(db: Database, mail: MailRepository) {
    super(db, "mail_transfer_tickets", "attachment_id");
    this.#mail = mail;
  }

  /** Uses the ticket as `take` does and answers the attachment's bytes; a deleted attachment took its tickets along. */
  takeAttachment(ticket: string, auth: AuthContext, destination: "drive", now: string): FileContent | undefined {
    const attachmentId = this.take(ticket, auth, destination, now);
    return attachmentId === undefined ? undefined : this.#mail.attachmentContent(attachmentId);
  }
}
