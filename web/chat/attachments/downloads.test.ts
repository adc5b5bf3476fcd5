import { afterEach, describe, expect, it, vi } from 'vitest';
import { browserSaver, downloadAllTargets, downloadAttachments, DOWNLOAD_FAILED } from './downloads';
import { anAttachment } from './test-attachments';

afterEach(() => {
  delete window.braxoHost;
});

describe('downloads', () => {
  it('download all takes the pictures, videos, audio and voice notes that are ready', () => {
    const attachments = [
      anAttachment('image', { category: 'image' }),
      anAttachment('video', { category: 'video' }),
      anAttachment('audio', { category: 'audio' }),
      anAttachment('voice', { category: 'voice' }),
      anAttachment('pdf', { category: 'file' }),
      anAttachment('uploading', { category: 'image', _uploadStatus: 'uploading' }),
      anAttachment('no-address', { category: 'image', url: null }),
    ];
    expect(downloadAllTargets(attachments).map((a) => a.id)).toEqual(['image', 'video', 'audio', 'voice']);
  });

  it('a browser saves each file under its name and says so for each one that fails', async () => {
    const saved: string[] = [];
    const toasts: string[] = [];
    const files = [anAttachment('a', { fileName: 'a.webp' }), anAttachment('broken'), anAttachment('c', { fileName: 'c.ogg' })];
    await downloadAttachments(
      files,
      browserSaver({
        fetchBlob: async (url) => (url.endsWith('broken') ? Promise.reject(new Error('404')) : new Blob([url])),
        save: (_blob, name) => saved.push(name),
        toastError: (message) => toasts.push(message),
      }),
    );
    expect(saved).toEqual(['a.webp', 'c.ogg']);
    expect(toasts).toEqual([DOWNLOAD_FAILED]);
  });

  it('in the desktop each file goes to the host in turn, the next once the one before has finished', async () => {
    const asked: string[] = [];
    const finish: (() => void)[] = [];
    window.braxoHost = {
      invoke: (command, args) => {
        asked.push(`${command} ${String(args?.fileName)}`);
        return new Promise((resolve) => finish.push(() => resolve(`/d/BraxoDesk/${String(args?.fileName)}`)));
      },
      listen: () => () => {},
    };
    const done = downloadAttachments([anAttachment('a', { fileName: 'a.webp' }), anAttachment('b', { fileName: 'b.ogg' })]);
    await vi.waitFor(() => expect(asked).toEqual(['save_download a.webp']));
    finish[0]!();
    await vi.waitFor(() => expect(asked).toEqual(['save_download a.webp', 'save_download b.ogg']));
    finish[1]!();
    await done;
  });
});
