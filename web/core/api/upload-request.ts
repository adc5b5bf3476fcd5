import type { z } from 'zod';
import { ApiError } from './api-error';
import { currentApiConfiguration } from './api-config';
import { baseUrlOf, type ApiClientKind } from './http-client';
import { NETWORK_ERROR_MESSAGE, parseProblemDetails } from './problem-details';
import { desktopClientIdentity } from '../config/client-identity';

export type UploadStage = 'uploading' | 'processing';
export type ProgressListener = (stage: UploadStage, fraction: number) => void;

/** The message of the error a cancelled upload rejects with. */
export const CANCELED = 'CANCELED';

export function isCanceled(error: unknown): boolean {
  return error instanceof Error && error.message === CANCELED;
}

export interface UploadHandle<T> {
  promise: Promise<T>;
  cancel(): void;
}

export interface UploadRequest<T> {
  kind: ApiClientKind;
  path: string;
  form: FormData;
  schema: z.ZodType<T>;
  onProgress?: ProgressListener;
  signal?: AbortSignal;
  createRequest?: () => XMLHttpRequest;
}

/**
 * POSTs a multipart form with the session's token. The browser streams the form's files from
 * disk, so a large file is never held in memory; progress says "uploading" with the sent
 * fraction until the whole body is out, then "processing" until the answer. The promise settles
 * with the parsed answer, the server's error, or an error whose message is `CANCELED`.
 */
export function uploadMultipart<T>({
  kind,
  path,
  form,
  schema,
  onProgress = () => {},
  signal,
  createRequest = () => new XMLHttpRequest(),
}: UploadRequest<T>): UploadHandle<T> {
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
  const promise = new Promise<T>((resolve, reject) => {
    rejectNow = reject;
    if (signal?.aborted) return cancel();
    signal?.addEventListener('abort', cancel, { once: true });
    void configuration.tokens.getValidAccessToken().then(
      (token) => {
        if (canceled) return;
        const xhr = createRequest();
        request = xhr;
        xhr.open('POST', `${baseUrlOf(configuration, kind).replace(/\/$/, '')}${path}`);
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
            reject(new ApiError({ message: `POST ${path} failed with status ${xhr.status}`, status: xhr.status, problem: parseProblemDetails(body) }));
            return;
          }
          const parsed = schema.safeParse(body);
          if (!parsed.success) {
            reject(new ApiError({ message: `POST ${path} answered a body of the wrong shape`, status: xhr.status }));
            return;
          }
          onProgress('processing', 1);
          resolve(parsed.data);
        };
        xhr.send(form);
      },
      (error: unknown) => reject(error instanceof Error ? error : new Error(String(error))),
    );
  });
  return { promise, cancel };
}
