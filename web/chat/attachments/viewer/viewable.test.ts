import { describe, expect, it } from 'vitest';
import { anAttachment } from '../test-attachments';
import { opensInViewer, slidesOf } from './viewable';

describe('what opens in the viewer', () => {
  it.each([
    { name: 'a picture', attachment: anAttachment('a', { category: 'image' }), opens: true },
    { name: 'a video', attachment: anAttachment('a', { category: 'video' }), opens: true },
    { name: 'a PDF sent as a file', attachment: anAttachment('a', { mimeType: 'application/pdf' }), opens: true },
    { name: 'a PDF typed with a parameter in capitals', attachment: anAttachment('a', { mimeType: 'Application/PDF; version=1.7' }), opens: true },
    { name: 'another file', attachment: anAttachment('a', { mimeType: 'application/zip' }), opens: false },
    { name: 'audio', attachment: anAttachment('a', { category: 'audio', mimeType: 'audio/mpeg' }), opens: false },
    { name: 'a picture without an address', attachment: anAttachment('a', { category: 'image', url: null }), opens: false },
    { name: 'a picture being uploaded', attachment: anAttachment('a', { category: 'image', _uploadStatus: 'uploading' }), opens: false },
    { name: 'a PDF whose upload failed', attachment: anAttachment('a', { mimeType: 'application/pdf', _uploadStatus: 'error' }), opens: false },
  ])('$name: $opens', ({ attachment, opens }) => {
    expect(opensInViewer(attachment)).toBe(opens);
  });

  it('the slides are the pictures and videos that open, in order, without the PDF', () => {
    const slides = slidesOf([
      anAttachment('p1', { category: 'image', fileName: 'p1.webp' }),
      anAttachment('doc', { mimeType: 'application/pdf' }),
      anAttachment('sending', { category: 'image', _uploadStatus: 'processing' }),
      anAttachment('v1', { category: 'video', fileName: 'v1.mp4', thumbnailUrl: 'https://alborz.localhost/v1-poster' }),
    ]);
    expect(slides).toEqual([
      { id: 'p1', kind: 'image', url: 'https://alborz.localhost/p1', name: 'p1.webp', poster: null },
      { id: 'v1', kind: 'video', url: 'https://alborz.localhost/v1', name: 'v1.mp4', poster: 'https://alborz.localhost/v1-poster' },
    ]);
  });
});
