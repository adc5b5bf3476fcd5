import type { Attachment } from './model';

/** An uploaded file's record as the server answers it, with only what a test cares about changed. */
export function anAttachment(id: string, fields: Partial<Attachment> = {}): Attachment {
  return {
    id,
    fileName: `${id}.bin`,
    fileSize: 1,
    mimeType: 'application/octet-stream',
    category: 'file',
    width: null,
    height: null,
    durationMs: null,
    waveform: null,
    blurhash: null,
    url: `https://alborz.localhost/${id}`,
    thumbnailUrl: null,
    previewUrl: null,
    metadata: null,
    ...fields,
  };
}

export const attachmentOfFile = (id: string, file: { name: string; size: number; type: string }): Attachment =>
  anAttachment(id, { fileName: file.name, fileSize: file.size, mimeType: file.type });
