import { apiErrorMessage } from '../../core/api/api-error';
import type { DriveNode, TransferDestination } from './model';

export interface TransferFailure {
  node: DriveNode;
  message: string;
}

export interface TransferDeps {
  ticket(nodeId: string, destination: TransferDestination): Promise<{ ticket: string }>;
  /** Turns the ticket into the destination's attachment. */
  takeOver(ticket: string, node: DriveNode): Promise<void>;
}

/**
 * Takes drive files into chat or mail one after the other: a ticket per file, then the
 * destination's own step; a file that fails does not stop the others.
 */
export async function transferDriveFiles(
  nodes: readonly DriveNode[],
  destination: TransferDestination,
  deps: TransferDeps,
): Promise<{ added: DriveNode[]; failures: TransferFailure[] }> {
  const added: DriveNode[] = [];
  const failures: TransferFailure[] = [];
  for (const node of nodes) {
    try {
      const { ticket } = await deps.ticket(node.id, destination);
      await deps.takeOver(ticket, node);
      added.push(node);
    } catch (error) {
      failures.push({ node, message: apiErrorMessage(error) });
    }
  }
  return { added, failures };
}
