import { describe, expect, it } from 'vitest';
import type { Attachment } from './model';
import { attachmentOfFile } from './test-attachments';
import { CANCELED, type ProgressListener } from './upload';
import { SENT_PREVIEW_RELEASE_MS, UploadManager, type UploadManagerDeps } from './upload-manager';


function harness(overrides: Partial<UploadManagerDeps> = {}) {
  const uploads: { progress: ProgressListener; finish(id: string): void; fail(error: Error): void; canceled: boolean }[] = [];
  const deleted: string[] = [];
  const revoked: string[] = [];
  const later: { run(): void; ms: number }[] = [];
  let urls = 0;
  const manager = new UploadManager({
    prepare: async (file) => ({ file, meta: { category: 'file', originalSizeBytes: file.size, compressed: false } }),
    upload: (file, _meta, progress) => {
      let finish!: (id: string) => void;
      let fail!: (error: Error) => void;
      const promise = new Promise<Attachment>((resolve, reject) => {
        finish = (id) => resolve(attachmentOfFile(id, file));
        fail = reject;
      });
      const entry = { progress, finish, fail, canceled: false };
      uploads.push(entry);
      return { promise, cancel: () => ((entry.canceled = true), fail(new Error(CANCELED))) };
    },
    deleteAttachment: async (id) => deleted.push(id),
    objectUrls: { create: () => `blob:item-${++urls}`, revoke: (url) => revoked.push(url) },
    later: (run, ms) => later.push({ run, ms }),
    ...overrides,
  });
  const tick = () => new Promise((resolve) => setTimeout(resolve, 0));
  return { manager, uploads, deleted, revoked, later, tick };
}

const voice = new File(['ogg'], 'voice-1.ogg', { type: 'audio/ogg' });
const meta = { category: 'voice' as const, originalSizeBytes: 3, compressed: false, durationMs: 2000, waveform: 'AAAA' };

describe('composer items', () => {
  it('go preparing → uploading → done, and only done ones are ready', async () => {
    const h = harness();
    const done = h.manager.addPrepared(voice, meta);
    expect(h.manager.items.map((i) => [i.status, i.category, i.previewUrl])).toEqual([['preparing', 'voice', 'blob:item-1']]);
    expect(h.manager.hasInFlight).toBe(true);
    await h.tick();
    h.uploads[0]!.progress('uploading', 0.3);
    expect(h.manager.items[0]).toMatchObject({ status: 'uploading', progress: 0.3 });
    expect(h.manager.readyIds).toEqual([]);
    h.uploads[0]!.finish('v1');
    await done;
    expect(h.manager.items[0]).toMatchObject({ status: 'done', progress: 1, attachmentId: 'v1' });
    expect(h.manager.readyIds).toEqual(['v1']);
    expect(h.manager.hasInFlight).toBe(false);
    expect(h.manager.readyAttachments[0]).toMatchObject({ id: 'v1', previewUrl: 'blob:item-1' });
  });

  it.each([
    {
      name: 'a file over its limit after preparation',
      file: new File([new Uint8Array(21_000_000)], 'big.zip', { type: 'application/zip' }),
      fail: false,
      error: 'حجم فایل نباید بیشتر از ۲۰ مگابایت باشد',
      uploads: 0,
    },
    { name: 'a failed upload', file: new File(['x'], 'a.txt', { type: 'text/plain' }), fail: true, error: 'خطا در بارگذاری فایل', uploads: 1 },
  ])('end in error for $name', async ({ file, fail, error, uploads }) => {
    const h = harness();
    const done = h.manager.add(file, 'auto');
    await h.tick();
    if (fail) h.uploads[0]!.fail(new Error('500'));
    await done;
    expect(h.manager.items[0]).toMatchObject({ status: 'error', error });
    expect(h.uploads).toHaveLength(uploads);
  });

  it('removing an item in flight cancels its upload and deletes nothing', async () => {
    const h = harness();
    const done = h.manager.addPrepared(voice, meta);
    await h.tick();
    h.manager.remove(h.manager.items[0]!.localId);
    await done;
    expect(h.uploads[0]!.canceled).toBe(true);
    expect(h.deleted).toEqual([]);
    expect(h.revoked).toEqual(['blob:item-1']);
    expect(h.manager.items).toEqual([]);
  });

  it('removing an uploaded item deletes it on the server and releases its preview', async () => {
    const h = harness();
    const done = h.manager.addPrepared(voice, meta);
    await h.tick();
    h.uploads[0]!.finish('v1');
    await done;
    h.manager.remove(h.manager.items[0]!.localId);
    expect(h.deleted).toEqual(['v1']);
    expect(h.revoked).toEqual(['blob:item-1']);
  });

  it('takes files from the drive as done, and a reset releases previews a minute later', async () => {
    const h = harness();
    h.manager.addTransferred([attachmentOfFile('d1', { name: 'plan.pdf', size: 5, type: 'application/pdf' })]);
    const done = h.manager.addPrepared(voice, meta);
    await h.tick();
    h.uploads[0]!.finish('v1');
    await done;
    expect(h.manager.readyIds).toEqual(['d1', 'v1']);
    h.manager.reset();
    expect(h.manager.items).toEqual([]);
    expect(h.revoked).toEqual([]);
    expect(h.later.map((l) => l.ms)).toEqual([SENT_PREVIEW_RELEASE_MS]);
    h.later[0]!.run();
    // The drive file's preview is its server address: nothing to release.
    expect(h.revoked).toEqual(['blob:item-1']);
  });
});
