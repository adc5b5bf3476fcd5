import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useSyncExternalStore } from 'react';
import { toast } from 'sonner';
import { uploadDriveFile } from './api';
import { refreshDrive } from './queries';
import { uploadQueue, type UploadItem } from './upload-queue';

/**
 * Runs the drive's upload queue for the whole window, so uploads go on while the person moves
 * to another module. Mounted once in the workspace frame; renders nothing.
 */
export function DriveUploadRunner() {
  const client = useQueryClient();
  useEffect(
    () =>
      uploadQueue.attach({
        upload: (file, parentId, onProgress) => uploadDriveFile(file, parentId, (_stage, fraction) => onProgress(fraction)),
        refresh: () => void refreshDrive(client),
        toastSuccess: (message) => toast.success(message),
        toastError: (message) => toast.error(message),
        setTimer: (run, ms) => window.setTimeout(run, ms),
      }),
    [client],
  );
  return null;
}

export const useUploadItems = (): readonly UploadItem[] => useSyncExternalStore(uploadQueue.subscribe, uploadQueue.snapshot);

/** Whether any upload waits or runs: the rail's busy mark. */
export const useUploadsBusy = (): boolean => useSyncExternalStore(uploadQueue.subscribe, uploadQueue.busy);
