import { afterEach, describe, expect, it } from 'vitest';
import { signInFakeSession } from '../../core/api/fake-api-server';
import { resetApiClientForTests } from '../../core/api/api-config';
import { CANCELED, uploadAttachment, uploadForm, type UploadStage } from './upload';

/** An XMLHttpRequest stand-in the test drives: progress, answers and errors on demand. */
class FakeRequest {
  method = '';
  url = '';
  headers: Record<string, string> = {};
  body: FormData | null = null;
  aborted = false;
  status = 0;
  responseText = '';
  upload: { onprogress: ((event: { lengthComputable: boolean; loaded: number; total: number }) => void) | null; onload: (() => void) | null } = {
    onprogress: null,
    onload: null,
  };
  onload: (() => void) | null = null;
  onerror: (() => void) | null = null;
  #wasSent: () => void = () => {};
  sent = { promise: new Promise<void>((resolve) => (this.#wasSent = resolve)) };
  open(method: string, url: string) {
    this.method = method;
    this.url = url;
  }
  setRequestHeader(name: string, value: string) {
    this.headers[name] = value;
  }
  send(body: FormData) {
    this.body = body;
    this.#wasSent();
  }
  abort() {
    this.aborted = true;
  }
  progress(loaded: number, total: number) {
    this.upload.onprogress?.({ lengthComputable: true, loaded, total });
  }
  answer(status: number, body: unknown) {
    this.status = status;
    this.responseText = JSON.stringify(body);
    this.onload?.();
  }
}

const file = new File(['pixels'], 'photo.webp', { type: 'image/webp' });
const attachment = { id: 'a1', fileName: 'photo.webp', fileSize: 6, mimeType: 'image/webp', category: 'image', url: 'https://x/a1' };

function start(signal?: AbortSignal) {
  signInFakeSession();
  const fake = new FakeRequest();
  const seen: [UploadStage, number][] = [];
  const handle = uploadAttachment(file, { category: 'image', width: 4, height: 3 }, (stage, fraction) => seen.push([stage, fraction]), signal, () => fake as unknown as XMLHttpRequest);
  return { fake, seen, handle };
}

afterEach(() => resetApiClientForTests());

describe('uploadAttachment', () => {
  it('reports uploading below the whole body, processing once sent, and resolves with the attachment', async () => {
    const { fake, seen, handle } = start();
    await fake.sent.promise;
    expect(fake.method).toBe('POST');
    expect(fake.url).toBe('https://alborz.localhost/v1/chat/attachments');
    expect(fake.headers.Authorization).toBe('Bearer tok');
    fake.progress(25, 100);
    fake.progress(100, 100);
    fake.answer(201, attachment);
    await expect(handle.promise).resolves.toMatchObject({ id: 'a1', category: 'image', blurhash: null });
    expect(seen).toEqual([
      ['uploading', 0.25],
      ['processing', 1],
      ['processing', 1],
    ]);
  });

  it('rejects with the server problem when the upload is refused', async () => {
    const { fake, handle } = start();
    await fake.sent.promise;
    fake.answer(413, { type: 'urn:braxo:problem:payload-too-large', title: 'Payload too large', status: 413, code: 'PAYLOAD_TOO_LARGE' });
    await expect(handle.promise).rejects.toMatchObject({ status: 413, problem: { code: 'PAYLOAD_TOO_LARGE' } });
  });

  it.each([
    { name: 'cancel()', cancel: (h: { cancel(): void }, _c: AbortController) => h.cancel() },
    { name: 'the abort signal', cancel: (_h: { cancel(): void }, c: AbortController) => c.abort() },
  ])('rejects with CANCELED and aborts the request when stopped by $name', async ({ cancel }) => {
    const controller = new AbortController();
    const { fake, handle } = start(controller.signal);
    await fake.sent.promise;
    fake.progress(10, 100);
    cancel(handle, controller);
    await expect(handle.promise).rejects.toThrow(CANCELED);
    expect(fake.aborted).toBe(true);
  });

  it('never sends when cancelled before it started', async () => {
    const controller = new AbortController();
    controller.abort();
    const { fake, handle } = start(controller.signal);
    await expect(handle.promise).rejects.toThrow(CANCELED);
    expect(fake.body).toBeNull();
  });
});

describe('the upload form', () => {
  it('carries the file first, then only the known fields as text', () => {
    const thumbnail = new Blob(['jpeg'], { type: 'image/jpeg' });
    const form = uploadForm(file, {
      category: 'video',
      width: 640,
      height: null,
      durationMs: 1500,
      originalSizeBytes: 9000,
      compressed: false,
      metadata: { title: 'آهنگ', artist: null },
      thumbnail,
    });
    expect([...form.keys()]).toEqual(['file', 'category', 'width', 'durationMs', 'originalSizeBytes', 'compressed', 'metadata', 'thumbnail']);
    expect(form.get('compressed')).toBe('false');
    expect(form.get('metadata')).toBe('{"title":"آهنگ","artist":null}');
    expect((form.get('file') as File).name).toBe('photo.webp');
  });
});
