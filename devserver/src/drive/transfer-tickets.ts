import type { Database } from "better-sqlite3";
import { OneUseTickets } from "../attachments/transfer-tickets.js";
import type { AuthContext } from "../auth/authenticate.js";
import type { FileContent } from "./model.js";
import type { DriveRepository } from "./repository.js";

/** One-use tickets that hand a drive file to its owner's chat or mail. */
export class DriveTransferTickets extends OneUseTickets<"chat" | "mail"> {
  readonly #nodes: DriveRepository;

  constructor(db: Database, nodes: DriveRepository) {
    super(db, "drive_transfer_tickets", "node_id");
    this.#nodes = nodes;
  }

  /** Uses the ticket as `take` does and answers the file's bytes; a file deleted since took its tickets along. */
  takeFile(ticket: string, auth: AuthContext, destination: "chat" | "mail", now: string): FileContent | undefined {
    const nodeId = this.take(ticket, auth, destination, now);
    return nodeId === undefined ? undefined : this.#nodes.content(nodeId);
  }
}
