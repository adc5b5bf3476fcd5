import { describe, expect, it, vi } from 'vitest';
import { compressCanvas, fitWithin } from './image-encoding';
import { prepare, webpName, type PrepareTools } from './prepare';

function tools(overrides: Partial<PrepareTools> = {}): PrepareTools {
  return {
    encodeImage: vi.fn(async () => ({ blob: new Blob(['webp'], { type: 'image/webp' }), width: 2560, height: 1920, blurhash: 'LEHV6nWB2yk8' })),
    imageSize: vi.fn(async () => ({ width: 800, height: 600 })),
    video: vi.fn(async () => ({ width: 1280, height: 720, durationMs: 4321, poster: new Blob(['jpeg']) })),
    audio: vi.fn(async () => ({ durationMs: 180_000 })),
    audioTags: vi.fn(async () => ({ title: 'مرغ سحر', artist: 'شجریان', album: null, codec: 'MP3' })),
    ...overrides,
  };
}

const fileOf = (name: string, type: string, bytes = 1000) => new File([new Uint8Array(bytes)], name, { type });

describe('prepare', () => {
  it.each([
    {
      name: 'a photo picked as media is re-encoded as WebP with its blur hash',
      file: fileOf('سفر.jpeg', 'image/jpeg'),
      intent: 'auto' as const,
      fileName: 'سفر.webp',
      meta: { category: 'image', width: 2560, height: 1920, blurhash: 'LEHV6nWB2yk8', originalSizeBytes: 1000, compressed: true },
    },
    {
      name: 'a photo sent as a file keeps its bytes and gives its pixel size',
      file: fileOf('scan.png', 'image/png'),
      intent: 'file' as const,
      fileName: 'scan.png',
      meta: { category: 'file', width: 800, height: 600, originalSizeBytes: 1000, compressed: false },
    },
    {
      name: 'a video gives its size, duration and poster',
      file: fileOf('clip.mp4', 'video/mp4'),
      intent: 'auto' as const,
      fileName: 'clip.mp4',
      meta: { category: 'video', width: 1280, height: 720, durationMs: 4321, originalSizeBytes: 1000, compressed: false },
    },
    {
      name: 'audio gives its duration',
      file: fileOf('song.mp3', 'audio/mpeg'),
      intent: 'audio' as const,
      fileName: 'song.mp3',
      meta: {
        category: 'audio',
        durationMs: 180_000,
        metadata: { title: 'مرغ سحر', artist: 'شجریان', album: null, codec: 'MP3' },
        originalSizeBytes: 1000,
        compressed: false,
      },
    },
    {
      name: 'a voice note goes as it is',
      file: fileOf('voice-1.webm', 'audio/webm'),
      intent: 'voice' as const,
      fileName: 'voice-1.webm',
      meta: { category: 'voice', originalSizeBytes: 1000, compressed: false },
    },
    {
      name: 'a PDF is a plain file',
      file: fileOf('report.pdf', 'application/pdf'),
      intent: 'auto' as const,
      fileName: 'report.pdf',
      meta: { category: 'file', originalSizeBytes: 1000, compressed: false },
    },
  ])('$name', async ({ file, intent, fileName, meta }) => {
    const prepared = await prepare(file, intent, tools());
    expect(prepared.file.name).toBe(fileName);
    expect(prepared.meta).toMatchObject(meta);
  });

  it('sends a picture the page cannot decode as a plain file', async () => {
    const file = fileOf('odd.heic', 'image/heic');
    const prepared = await prepare(file, 'photo', tools({ encodeImage: async () => Promise.reject(new Error('no decoder')) }));
    expect(prepared.file).toBe(file);
    expect(prepared.meta).toEqual({ category: 'file', originalSizeBytes: 1000, compressed: false });
  });

  it('keeps only the size of an audio file it cannot read', async () => {
    const prepared = await prepare(fileOf('x.ogg', 'audio/ogg'), 'auto', tools({ audio: async () => Promise.reject(new Error('bad')) }));
    expect(prepared.meta).toEqual({ category: 'audio', originalSizeBytes: 1000, compressed: false });
  });
});

describe('picture sizes and names', () => {
  it.each([
    { from: [4000, 3000], to: { width: 2560, height: 1920 } },
    { from: [3000, 4000], to: { width: 1920, height: 2560 } },
    { from: [2560, 100], to: { width: 2560, height: 100 } },
    { from: [640, 480], to: { width: 640, height: 480 } },
    { from: [20000, 1], to: { width: 2560, height: 1 } },
  ])('$from fits as $to', ({ from, to }) => {
    expect(fitWithin(from[0]!, from[1]!)).toEqual(to);
  });

  it.each([
    ['photo.JPG', 'photo.webp'],
    ['archive.tar.png', 'archive.tar.webp'],
    ['noextension', 'noextension.webp'],
    ['.hidden', '.hidden.webp'],
  ])('%s is sent as %s', (name, expected) => {
    expect(webpName(name)).toBe(expected);
  });
});

describe('a platform that cannot encode WebP', () => {
  it('labels the picture by what the encoder made, never as WebP', async () => {
    const png = tools({ encodeImage: vi.fn(async () => ({ blob: new Blob(['png'], { type: 'image/png' }), width: 10, height: 10, blurhash: 'L' })) });
    const { file, meta } = await prepare(fileOf('سفر.jpeg', 'image/jpeg'), 'auto', png);
    expect([file.name, file.type, meta.category]).toEqual(['سفر.png', 'image/png', 'image']);
  });

  it('encodes JPEG when the canvas hands back PNG for WebP', async () => {
    const asked: string[] = [];
    const canvas = {
      convertToBlob: async ({ type }: { type: string }) => {
        asked.push(type);
        return new Blob(['x'], { type: type === 'image/webp' ? 'image/png' : type });
      },
    } as unknown as OffscreenCanvas;
    expect((await compressCanvas(canvas)).type).toBe('image/jpeg');
    expect(asked).toEqual(['image/webp', 'image/jpeg']);
  });
});
