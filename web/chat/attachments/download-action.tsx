import { useMemo } from 'react';
import type { Message } from '../model';
import { downloadAttachments, isDownloadable } from './downloads';
import { attachmentsOf } from './model';

/** The message action "دانلود فایل": saves the message's files that can be, one after the other. */
export function DownloadFilesAction({ message }: { message: Message }) {
  const files = useMemo(() => attachmentsOf(message.attachments).filter(isDownloadable), [message.attachments]);
  if (files.length === 0) return null;
  return (
    <button type="button" onClick={() => void downloadAttachments(files)}>
      دانلود فایل
    </button>
  );
}
