import { toast as sonnerToast } from 'sonner';
import { z } from 'zod';
import { getHostBridge, type HostBridge } from '../host/host-bridge';

export const DOWNLOAD_FAILED = 'دانلود فایل ممکن نشد';
export const DOWNLOAD_DONE = 'دانلود تمام شد';
export const OPEN_FAILED = 'باز کردن فایل ممکن نشد';
export const OPEN_LABEL = 'باز کردن';
/** How long the finished download's toast stays, so there is time to open the file. */
export const DOWNLOAD_DONE_MS = 20000;

export const downloadingText = (fileName: string) => `در حال دانلود «${fileName}»`;

/** What a failed host call says: its string, else its error's message, else the fallback. */
export function failureText(reason: unknown, fallback: string): string {
  if (typeof reason === 'string') return reason.trim() ? reason : fallback;
  if (reason instanceof Error && reason.message.trim()) return reason.message;
  return fallback;
}

type ToastId = string | number;

/** The part of sonner's toast the download routine uses. */
export interface DownloadToasts {
  loading(title: string): ToastId;
  success(
    title: string,
    options: { id?: ToastId; description: string; duration: number; action: { label: string; onClick: () => void } },
  ): ToastId;
  error(title: string, options: { id?: ToastId; description: string }): ToastId;
}

export interface DownloadFileDeps {
  /** The desktop host, or null in a browser. */
  host: HostBridge | null;
  toasts: DownloadToasts;
  document: Document;
}

const defaultDeps = (): DownloadFileDeps => ({ host: getHostBridge(), toasts: sonnerToast, document });

/** What the host is asked to save: a file it fetches from an address, or a text the page hands over. */
type HostSave = { command: 'save_download'; args: { url: string; fileName: string } } | { command: 'save_text_download'; args: { text: string; fileName: string } };

/** Whether the host saved the file; failures are told to the user here. */
async function saveThroughHost(host: HostBridge, save: HostSave, toasts: DownloadToasts): Promise<boolean> {
  const { fileName } = save.args;
  const id = toasts.loading(downloadingText(fileName));
  let answer: unknown;
  try {
    answer = await host.invoke(save.command, save.args);
  } catch (reason) {
    toasts.error(DOWNLOAD_FAILED, { id, description: failureText(reason, DOWNLOAD_FAILED) });
    return false;
  }
  const saved = z.string().safeParse(answer);
  if (!saved.success) {
    console.warn(`Save download error: the host answered ${JSON.stringify(answer)} for ${fileName}`);
    toasts.error(DOWNLOAD_FAILED, { id, description: DOWNLOAD_FAILED });
    return false;
  }
  const path = saved.data;
  toasts.success(DOWNLOAD_DONE, {
    id,
    description: fileName,
    duration: DOWNLOAD_DONE_MS,
    action: {
      label: OPEN_LABEL,
      onClick: () => {
        host.invoke('open_downloaded_file', { path }).catch((reason: unknown) => {
          toasts.error(OPEN_FAILED, { description: failureText(reason, OPEN_FAILED) });
        });
      },
    },
  });
  return true;
}

/** A browser saves through an ordinary link: made, clicked and removed at once. */
function saveThroughLink(doc: Document, url: string, fileName: string): void {
  const link = doc.createElement('a');
  link.href = url;
  link.download = fileName;
  // A link the browser will not download (another origin) opens beside the workspace, never over it.
  link.target = '_blank';
  link.rel = 'noopener noreferrer';
  doc.body.append(link);
  link.click();
  link.remove();
}

/**
 * Downloads one file. In the desktop the host fetches and saves it into the download folder,
 * with a toast while it runs that becomes "done" (with a way to open the file) or the failure;
 * in a browser an ordinary link does it. Never rejects: failures are told to the user.
 */
export async function downloadFile(url: string, fileName: string, deps: DownloadFileDeps = defaultDeps()): Promise<void> {
  if (deps.host) await saveThroughHost(deps.host, { command: 'save_download', args: { url, fileName } }, deps.toasts);
  else saveThroughLink(deps.document, url, fileName);
}

/**
 * Saves a text the page made itself (a key file) as a plain-text file. The text never goes into
 * an address the host would fetch: the desktop host writes it into the download folder itself,
 * and a browser saves it from an object URL that is revoked right after. Never rejects; answers
 * whether the file was handed over (failures are told to the user).
 */
export async function downloadText(text: string, fileName: string, deps: DownloadFileDeps = defaultDeps()): Promise<boolean> {
  if (deps.host) return saveThroughHost(deps.host, { command: 'save_text_download', args: { text, fileName } }, deps.toasts);
  const view = deps.document.defaultView;
  if (!view) return false;
  const url = view.URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
  const link = deps.document.createElement('a');
  link.href = url;
  link.download = fileName;
  deps.document.body.append(link);
  link.click();
  link.remove();
  // The click has started the save; the object URL (holding the text) is not needed after this task.
  view.setTimeout(() => view.URL.revokeObjectURL(url), 0);
  return true;
}
