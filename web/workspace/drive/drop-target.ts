import { useState, type DragEvent } from 'react';
import { carriesDriveNode, droppedNode, type DragPayload } from './drag';

/**
 * Makes an element a place a dragged drive file can be dropped into `folderId` (null: the
 * root): outlined while a file is over it, cleared when the drag leaves or ends; files from
 * the operating system are left to the upload drop area.
 */
export function useFolderDropTarget(folderId: string | null, onMove: (payload: DragPayload, folderId: string | null) => void) {
  const [over, setOver] = useState(false);
  const props = {
    onDragOver: (event: DragEvent) => {
      if (!carriesDriveNode(event.dataTransfer)) return;
      event.preventDefault();
      event.stopPropagation();
      event.dataTransfer.dropEffect = 'move';
      if (!over) setOver(true);
    },
    onDragLeave: (event: DragEvent) => {
      if (event.currentTarget.contains(event.relatedTarget as Node | null)) return;
      setOver(false);
    },
    onDrop: (event: DragEvent) => {
      setOver(false);
      const payload = droppedNode(event.dataTransfer);
      if (!payload) return;
      event.preventDefault();
      event.stopPropagation();
      onMove(payload, folderId);
    },
  };
  return { over, props, clear: () => setOver(false) };
}
