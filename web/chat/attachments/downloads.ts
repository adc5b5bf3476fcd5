import { toast } from 'sonner';
import { DOWNLOAD_FAILED, downloadFile } from '../../core/downloads';
import { getHostBridge } from '../../core/host/host-bridge';
import type { Attachment } from './model';

export { DOWNLOAD_FAILED };

/** A file can be downloaded once it has an address and is not still being uploaded. */
export const isDownloadable = (attachment: Attachment) => Boolean(attachment.url) && attachment._uploadStatus === undefined;

const MEDIA = new Set(['audio', 'voice', 'image', 'video']);

/** What "download all" of a message takes: its downloadable audio, voice notes, pictures and videos. */
export function downloadAllTargets(attachments: readonly Attachment[]): Attachment[] {
  return attachments.filter((attachment) => MEDIA.has(attachment.category) && isDownloadable(attachment));
}

/** Saves one attachment; says itself when it fails. */
export type SaveAttachment = (attachment: Attachment) => Promise<void>;

export interface BrowserDownloadDeps {
  fetchBlob(url: string): Promise<Blob>;
  save(blob: Blob, fileName: string): void;
  toastError(message: string): void;
}

export const browserDownloads: BrowserDownloadDeps = {
  fetchBlob: async (url) => {
    const response = await fetch(url, { credentials: 'omit' });
    if (!response.ok) throw new Error(`Download attachment error: ${url} answered ${response.status}`);
    return response.blob();
  },
  save: (blob, fileName) => {
    const href = URL.createObjectURL(blob);
    const link = Object.assign(document.createElement('a'), { href, download: fileName });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(href), 0);
  },
  toastError: (message) => toast.error(message),
};

/**
 * A browser saving several files in a row fetches each first, so a file that cannot be fetched
 * is told apart ("دانلود فایل ممکن نشد") instead of a link quietly leading nowhere.
 */
export const browserSaver =
  (deps: BrowserDownloadDeps = browserDownloads): SaveAttachment =>
  async (attachment) => {
    try {
      deps.save(await deps.fetchBlob(attachment.url!), attachment.fileName);
    } catch {
      deps.toastError(DOWNLOAD_FAILED);
    }
  };

/** In the desktop every file goes through the host's saver, with its own toasts. */
export const hostSaver: SaveAttachment = (attachment) => downloadFile(attachment.url!, attachment.fileName);

const defaultSaver = (): SaveAttachment => (getHostBridge() ? hostSaver : browserSaver());

/** Downloads the files that can be, one after the other. */
export async function downloadAttachments(attachments: readonly Attachment[], save: SaveAttachment = defaultSaver()): Promise<void> {
  for (const attachment of attachments) {
    if (isDownloadable(attachment)) await save(attachment);
  }
}
