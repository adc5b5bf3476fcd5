import { ApiError } from '../../core/api/api-error';
import { currentApiConfiguration } from '../../core/api/api-config';
import { NETWORK_ERROR_MESSAGE, parseProblemDetails } from '../../core/api/problem-details';
import { desktopClientIdentity } from '../../core/config/client-identity';
import { attachmentSchema, type Attachment, type PreparedMeta } from './model';

export type UploadStage = 'uploading' | 'processing';
export type ProgressListener = (stage: UploadStage, fraction: number) => void;

/** The message of the error a cancelled upload rejects with. */
export const CANCELED = 'CANCELED';

export function isCanceled(error: unknown): boolean {
  return error instanceof Error && error.message === CANCELED;
}

/** The form the upload endpoint reads: the file first, then what is known about it. */
export function uploadForm(file: File, meta: Partial<PreparedMeta>): FormData {
  const form = new FormData();
  form.append('file', file, file.name);
  const text = (name: string, value: string | number | boolean | null | undefined) => {
    if (value !== null && value !== undefined && value !== '') form.append(name, String(value));
  };
  text('category', meta.category);
  text('width', meta.width);
  text('height', meta.height);
  text('durationMs', meta.durationMs);
  text('waveform', meta.waveform);
  text('blurhash', meta.blurhash);
  text('originalSizeBytes', meta.originalSizeBytes);
  text('compressed', meta.compressed);
  if (meta.metadata) form.append('metadata', JSON.stringify(meta.metadata));
  if (meta.thumbnail) form.append('thumbnail', meta.thumbnail, 'thumbnail.jpg');
  return form;
}

export interface UploadHandle {
  promise: Promise<Attachment>;
  cancel(): void;
}

/**
 * Uploads one file as a chat attachment. Progress says "uploading" with the sent fraction until
 * the whole body is out, then "processing" until the answer; the promise settles with the
 * attachment (progress 1), the server's error, or an error whose message is `CANCELED`.
 */
export function uploadAttachment(
  file: File,
  meta: Partial<PreparedMeta>,
  onProgress: ProgressListener = () => {},
  signal?: AbortSignal,
  createRequest: () => XMLHttpRequest = () => new XMLHttpRequest(),
): UploadHandle {
  const configuration = currentApiConfiguration();
  let request: XMLHttpRequest | null = null;
  let canceled = false;
  let rejectNow: (error: Error) => void = () => {};
  const cancel = () => {
    if (canceled) return;
    canceled = true;
    request?.abort();
    rejectNow(new Error(CANCELED));
  };
  const promise = new Promise<Attachment>((resolve, reject) => {
    rejectNow = reject;
    if (signal?.aborted) return cancel();
    signal?.addEventListener('abort', cancel, { once: true });
    void configuration.tokens.getValidAccessToken().then(
      (token) => {
        if (canceled) return;
        const xhr = createRequest();
        request = xhr;
        xhr.open('POST', `${configuration.options.chatBaseURL.replace(/\/$/, '')}/v1/chat/attachments`);
        if (token) xhr.setRequestHeader('Authorization', `Bearer ${token}`);
        const identity = desktopClientIdentity();
        if (identity) xhr.setRequestHeader('X-Braxo-Client', identity);
        xhr.upload.onprogress = (event) => {
          if (!event.lengthComputable || event.total === 0) return;
          const fraction = event.loaded / event.total;
          onProgress(fraction < 1 ? 'uploading' : 'processing', Math.min(fraction, 1));
        };
        xhr.upload.onload = () => onProgress('processing', 1);
        xhr.onerror = () => reject(new ApiError({ message: NETWORK_ERROR_MESSAGE, status: 0 }));
        xhr.onload = () => {
          let body: unknown = null;
          try {
            body = xhr.responseText ? JSON.parse(xhr.responseText) : null;
          } catch {
            body = xhr.responseText;
          }
          if (xhr.status < 200 || xhr.status >= 300) {
            reject(new ApiError({ message: `POST /v1/chat/attachments failed with status ${xhr.status}`, status: xhr.status, problem: parseProblemDetails(body) }));
            return;
          }
          const parsed = attachmentSchema.safeParse(body);
          if (!parsed.success) {
            reject(new ApiError({ message: 'POST /v1/chat/attachments answered a body of the wrong shape', status: xhr.status }));
            return;
          }
          onProgress('processing', 1);
          resolve(parsed.data);
        };
        xhr.send(uploadForm(file, meta));
      },
      (error: unknown) => reject(error instanceof Error ? error : new Error(String(error))),
    );
  });
  return { promise, cancel };
}
