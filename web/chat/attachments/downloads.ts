import type { Attachment } from './model';

export const DOWNLOAD_FAILED = 'دانلود فایل ممکن نشد';

/** A file can be downloaded once it has an address and is not still being uploaded. */
export const isDownloadable = (attachment: Attachment) => Boolean(attachment.url) && attachment._uploadStatus === undefined;

const MEDIA = new Set(['audio', 'voice', 'image', 'video']);

/** What "download all" of a message takes: its downloadable audio, voice notes, pictures and videos. */
export function downloadAllTargets(attachments: readonly Attachment[]): Attachment[] {
  return attachments.filter((attachment) => MEDIA.has(attachment.category) && isDownloadable(attachment));
}

export interface DownloadDeps {
  fetchBlob(url: string): Promise<Blob>;
  save(blob: Blob, fileName: string): void;
  toastError(message: string): void;
}

export const browserDownloads: DownloadDeps = {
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
  toastError: () => {},
};

/** Downloads the files one after the other; each one that fails says so once. */
export async function downloadAttachments(attachments: readonly Attachment[], deps: DownloadDeps): Promise<void> {
  for (const attachment of attachments) {
    if (!isDownloadable(attachment)) continue;
    try {
      deps.save(await deps.fetchBlob(attachment.url!), attachment.fileName);
    } catch {
      deps.toastError(DOWNLOAD_FAILED);
    }
  }
}
