import { uploadMultipart, type ProgressListener, type UploadHandle as CoreUploadHandle } from '../../core/api/upload-request';
import { attachmentSchema, type Attachment, type PreparedMeta } from './model';

export type UploadHandle = CoreUploadHandle<Attachment>;
export { CANCELED, isCanceled, type ProgressListener, type UploadStage } from '../../core/api/upload-request';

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
  return uploadMultipart({ kind: 'chat', path: '/v1/chat/attachments', form: uploadForm(file, meta), schema: attachmentSchema, onProgress, signal, createRequest });
}
