import { probeAudioTags, type AudioTags } from './audio-tags';
import { encodeImageOffThread } from './image-encoder';
import type { EncodedImage } from './image-encoding';
import { baseMimeType } from './limits';
import { probeAudio, probeImageSize, probeVideo, type VideoInfo } from './media-probes';
import type { PreparedMeta, PrepareIntent } from './model';

export interface PrepareTools {
  encodeImage(file: Blob): Promise<EncodedImage>;
  imageSize(file: Blob): Promise<{ width: number; height: number } | null>;
  video(file: Blob): Promise<VideoInfo>;
  audio(file: Blob): Promise<{ durationMs: number | null }>;
  audioTags(file: Blob): Promise<AudioTags>;
}

export const browserPrepareTools: PrepareTools = {
  encodeImage: encodeImageOffThread,
  imageSize: probeImageSize,
  video: probeVideo,
  audio: probeAudio,
  audioTags: probeAudioTags,
};

export interface Prepared {
  file: File;
  meta: PreparedMeta;
}

/** The file name with its extension replaced by `.webp` (or `.webp` added). */
export function webpName(name: string): string {
  return withExtension(name, 'webp');
}

function withExtension(name: string, extension: string): string {
  const dot = name.lastIndexOf('.');
  return `${dot > 0 ? name.slice(0, dot) : name}.${extension}`;
}

const EXTENSIONS: Record<string, string> = { 'image/webp': 'webp', 'image/jpeg': 'jpg', 'image/png': 'png' };

const isKind = (file: File, kind: string) => baseMimeType(file.type).startsWith(`${kind}/`);

/**
 * Makes a file ready to send for what the user meant: pictures re-encoded as WebP with a blur
 * hash (off the page's thread), videos with a poster, size and duration, audio with its
 * duration and tags, voice notes as they are, anything else as a plain file.
 */
export async function prepare(file: File, intent: PrepareIntent, tools: PrepareTools = browserPrepareTools): Promise<Prepared> {
  const plain: PreparedMeta = { category: 'file', originalSizeBytes: file.size, compressed: false };
  if (intent === 'voice') return { file, meta: { ...plain, category: 'voice' } };

  if (isKind(file, 'image') && (intent === 'auto' || intent === 'photo')) {
    try {
      const encoded = await tools.encodeImage(file);
      // Named and labelled by what the encoder really made, which is WebP where the platform can.
      const type = baseMimeType(encoded.blob.type);
      const extension = EXTENSIONS[type];
      if (!extension) throw new Error(`Prepare image error: the encoder made ${type || 'an unlabelled blob'}`);
      const compressed = new File([encoded.blob], withExtension(file.name, extension), { type, lastModified: file.lastModified });
      return {
        file: compressed,
        meta: { category: 'image', width: encoded.width, height: encoded.height, blurhash: encoded.blurhash, originalSizeBytes: file.size, compressed: true },
      };
    } catch {
      // A picture this page cannot decode still goes, as a file.
      return { file, meta: plain };
    }
  }

  if ((intent === 'auto' && isKind(file, 'video')) || intent === 'video') {
    try {
      const info = await tools.video(file);
      return {
        file,
        meta: { category: 'video', width: info.width, height: info.height, durationMs: info.durationMs, thumbnail: info.poster, originalSizeBytes: file.size, compressed: false },
      };
    } catch {
      return { file, meta: { ...plain, category: 'video' } };
    }
  }

  if ((intent === 'auto' && isKind(file, 'audio')) || intent === 'audio') {
    try {
      const info = await tools.audio(file);
      const metadata = await tools.audioTags(file).catch(() => null);
      return { file, meta: { category: 'audio', durationMs: info.durationMs, metadata, originalSizeBytes: file.size, compressed: false } };
    } catch {
      return { file, meta: { ...plain, category: 'audio' } };
    }
  }

  if (isKind(file, 'image')) {
    const size = await tools.imageSize(file);
    return { file, meta: { ...plain, width: size?.width ?? null, height: size?.height ?? null } };
  }
  return { file, meta: plain };
}
