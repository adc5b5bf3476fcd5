import { z } from 'zod';
import type { DriveNode } from './model';

/** The type a dragged drive file travels under (also put on plain text). */
export const DRIVE_NODE_TYPE = 'application/x-tarnwell-drive-node';

const dragPayloadSchema = z.strictObject({ id: z.string().min(1), kind: z.literal('file'), parentId: z.string().nullable() });
export type DragPayload = z.infer<typeof dragPayloadSchema>;

/** Puts a file on the drag; folders are not dragged. */
export function startNodeDrag(transfer: DataTransfer, node: DriveNode): void {
  const text = JSON.stringify({ id: node.id, kind: 'file', parentId: node.parentId });
  transfer.setData(DRIVE_NODE_TYPE, text);
  transfer.setData('text/plain', text);
  transfer.effectAllowed = 'move';
}

/** Whether the drag carries files from the operating system: those are uploads, never moves. */
export const carriesOsFiles = (transfer: DataTransfer) => Array.from(transfer.types).includes('Files');

/** Whether a drag (its data still hidden while it moves) is a drive file being moved. */
export const carriesDriveNode = (transfer: DataTransfer) => !carriesOsFiles(transfer) && Array.from(transfer.types).includes(DRIVE_NODE_TYPE);

/** The dragged drive file at the drop, or null for anything else. */
export function droppedNode(transfer: DataTransfer): DragPayload | null {
  if (carriesOsFiles(transfer)) return null;
  const raw = transfer.getData(DRIVE_NODE_TYPE) || transfer.getData('text/plain');
  try {
    const parsed = dragPayloadSchema.safeParse(JSON.parse(raw));
    return parsed.success ? parsed.data : null;
  } catch {
    return null;
  }
}

/** Whether dropping the file onto the folder (null: the root) changes anything. */
export const isRealMove = (payload: DragPayload, folderId: string | null) => payload.id !== folderId && payload.parentId !== folderId;

export const movedText = (folderId: string | null) => (folderId === null ? 'فایل به فضای من منتقل شد' : 'فایل به پوشه منتقل شد');
