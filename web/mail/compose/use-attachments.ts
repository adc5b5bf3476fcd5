import { useCallback, useMemo, useRef, useState } from 'react';
import { toast } from 'sonner';
import { isCanceled } from '../../core/api/upload-request';
import { temporaryId, type AttachmentEntry } from './attachments';
import { uploadMailAttachment, type MailUpload } from './compose-api';

export const entryOfUpload = (upload: MailUpload): AttachmentEntry => ({
  id: upload.id,
  name: upload.fileName,
  sizeBytes: upload.fileSize,
  mimeType: upload.mimeType,
  url: upload.url,
  uploading: false,
});

export interface AttachmentEntries {
  entries: readonly AttachmentEntry[];
  /** The entries now, for decisions made outside a render (send, safety copy). */
  current(): readonly AttachmentEntry[];
  upload(files: readonly File[]): void;
  add(uploads: readonly AttachmentEntry[]): void;
  remove(id: string): void;
  replace(entries: readonly AttachmentEntry[]): void;
}

/**
 * The message's files: device files upload at once under a temporary id with their progress
 * and can be cancelled; a finished upload takes its server id, a failed one leaves with a toast.
 */
export function useAttachmentEntries(onChange: () => void, failureText: (name: string) => string): AttachmentEntries {
  const [entries, setEntries] = useState<readonly AttachmentEntry[]>([]);
  const latest = useRef(entries);
  const cancels = useRef(new Map<string, () => void>());
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;

  const update = useCallback((change: (current: readonly AttachmentEntry[]) => readonly AttachmentEntry[]) => {
    latest.current = change(latest.current);
    setEntries(latest.current);
  }, []);

  const upload = useCallback(
    (files: readonly File[]) => {
      for (const file of files) {
        const id = temporaryId();
        const handle = uploadMailAttachment(file, (_stage, fraction) =>
          update((current) => current.map((entry) => (entry.id === id ? { ...entry, progress: fraction } : entry))),
        );
        cancels.current.set(id, handle.cancel);
        update((current) => [...current, { id, name: file.name, sizeBytes: file.size, mimeType: file.type || 'application/octet-stream', uploading: true, progress: 0 }]);
        handle.promise.then(
          (uploaded) => {
            cancels.current.delete(id);
            update((current) => current.map((entry) => (entry.id === id ? entryOfUpload(uploaded) : entry)));
            onChangeRef.current();
          },
          (error: unknown) => {
            cancels.current.delete(id);
            update((current) => current.filter((entry) => entry.id !== id));
            if (!isCanceled(error)) toast.error(failureText(file.name));
          },
        );
      }
      onChangeRef.current();
    },
    [update, failureText],
  );

  return useMemo(
    () => ({
      entries,
      current: () => latest.current,
      upload,
      add: (uploads) => {
        update((current) => [...current, ...uploads.filter((entry) => !current.some((other) => other.id === entry.id))]);
        onChangeRef.current();
      },
      remove: (id) => {
        cancels.current.get(id)?.();
        cancels.current.delete(id);
        update((current) => current.filter((entry) => entry.id !== id));
        onChangeRef.current();
      },
      replace: (next) => update(() => next),
    }),
    [entries, update, upload],
  );
}
