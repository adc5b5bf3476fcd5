import { useQueryClient } from '@tanstack/react-query';
import { useMemo } from 'react';
import { toast } from 'sonner';
import { apiErrorMessage } from '../../core/api/api-error';
import { downloadFile } from '../../core/downloads';
import { createFolder, deleteNode, downloadAddress, updateNode } from './api';
import { isRealMove, movedText, type DragPayload } from './drag';
import type { DriveNode } from './model';
import { refreshDrive } from './queries';

/**
 * The drive's changes with their toasts: each refreshes the lists and the usage on success and
 * shows the server's reason on failure; each answers whether it worked.
 */
export function useDriveActions() {
  const client = useQueryClient();
  return useMemo(() => {
    const run = async (work: () => Promise<unknown>, done: string): Promise<boolean> => {
      try {
        await work();
        toast.success(done);
        return true;
      } catch (error) {
        toast.error(apiErrorMessage(error));
        return false;
      } finally {
        void refreshDrive(client);
      }
    };
    return {
      createFolder: (parentId: string | null, name: string) => run(() => createFolder(parentId, name.trim()), 'پوشه ساخته شد'),
      rename: (node: DriveNode, name: string) => run(() => updateNode(node.id, { name: name.trim() }), 'نام به‌روز شد'),
      remove: (node: DriveNode) => run(() => deleteNode(node.id), 'حذف شد'),
      /** Moves a dragged file into a folder (null: the root); a drop where it already is does nothing. */
      move: async (payload: DragPayload, folderId: string | null) => {
        if (!isRealMove(payload, folderId)) return false;
        return run(() => updateNode(payload.id, { parentId: folderId }), movedText(folderId));
      },
      download: async (node: DriveNode) => {
        try {
          const { url } = await downloadAddress(node.id);
          await downloadFile(url, node.name);
        } catch (error) {
          toast.error(apiErrorMessage(error));
        }
      },
    };
  }, [client]);
}

export type DriveActions = ReturnType<typeof useDriveActions>;
