import { describe, expect, it } from 'vitest';
import { downloadAllTargets, downloadAttachments, DOWNLOAD_FAILED } from './downloads';
import { anAttachment } from './test-attachments';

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

  it('saves each file under its name and says so for each one that fails', async () => {
    const saved: string[] = [];
    const toasts: string[] = [];
    await downloadAttachments([anAttachment('a', { fileName: 'a.webp' }), anAttachment('broken'), anAttachment('c', { fileName: 'c.ogg' })], {
      fetchBlob: async (url) => (url.endsWith('broken') ? Promise.reject(new Error('404')) : new Blob([url])),
      save: (_blob, name) => saved.push(name),
      toastError: (message) => toasts.push(message),
    });
    expect(saved).toEqual(['a.webp', 'c.ogg']);
    expect(toasts).toEqual([DOWNLOAD_FAILED]);
  });
});
