import { describe, expect, it } from 'vitest';
import { saveableAttachments } from './save-to-drive';

const record = (id: string, extra: Record<string, unknown> = {}) => ({ id, fileName: `${id}.pdf`, fileSize: 42, mimeType: 'application/pdf', category: 'file', ...extra });

describe('attachments a message can save into the drive', () => {
  it.each([
    { name: 'a sent file', attachments: [record('a1')], saved: ['a1'] },
    { name: 'a placeholder still uploading', attachments: [record('a1', { _localId: 'l1', _uploadStatus: 'uploading' })], saved: [] },
    { name: 'a placeholder whose upload failed', attachments: [record('a1', { _localId: 'l1', _uploadStatus: 'error' })], saved: [] },
    { name: 'a sent file beside a placeholder', attachments: [record('a1'), record('a2', { _localId: 'l2', _uploadStatus: 'preparing' })], saved: ['a1'] },
    { name: 'a record without an id', attachments: [{ fileName: 'x.pdf' }], saved: [] },
  ])('$name', ({ attachments, saved }) => {
    expect(saveableAttachments({ attachments }).map(({ id }) => id)).toEqual(saved);
  });

  it('hands the drive the name, size and type of each', () => {
    expect(saveableAttachments({ attachments: [record('a1')] })).toEqual([
      { id: 'a1', fileName: 'a1.pdf', sizeBytes: 42, mimeType: 'application/pdf', source: 'chat' },
    ]);
  });
});
